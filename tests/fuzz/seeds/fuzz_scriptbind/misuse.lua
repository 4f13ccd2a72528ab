local p = Point(1, 2)
pcall(p.set_xy, 1, 2)
pcall(function() return p.nothing end)
rawset(Point, '__parent', Point)
pcall(function() return p.missing end)
local gc = getmetatable(p).__gc
gc(p) gc(p) gc(newproxy()) gc(io and io.stdout or 5)
pcall(function() return p.x end)
Point = nil PdvDraw = 5
setmetatable(_G, {__index = function(t, k) error('undeclared ' .. tostring(k), 2) end})
function _ALERT(s) error('alert fails') end
