namespace model_detail { int placeholder = 0; }
