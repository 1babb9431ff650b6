namespace store_detail { int placeholder = 0; }
