function draw(view, d, row)
  g, r, o = d, row, d.ucs_org
  d:load("getmetatable(g).__gc(g)")
  row:add(Point(1))
  d.load_with(Point(), row, "x")
  kept = o
end
function name(i, d)
  g = d
  return d:load_with(PolyLine(), "getmetatable(g).__gc(g) collectgarbage()")
end
