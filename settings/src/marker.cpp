namespace settings_detail { int Marker() { return 1; } }
