PdvVal = setmetatable({}, {__newindex = function() error('read only') end})
function draw(view, d, row) return row:item(7) end
function name(i, d) error({}) end
