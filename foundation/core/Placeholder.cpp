// Keeps the library non-empty until its first service lands.
namespace foundation_core_detail { int placeholder = 0; }
