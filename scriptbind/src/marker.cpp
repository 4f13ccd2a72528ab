namespace lua_ex_detail { int Marker() { return 1; } }
