namespace foundation_detail { int placeholder = 0; }
