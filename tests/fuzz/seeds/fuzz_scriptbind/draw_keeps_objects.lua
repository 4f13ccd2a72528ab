function draw(view, d, row)
  kept = d
  local a, b = Point(1, 2), Point(3, 4, 0, 1)
  d:put_line(a, b)
  local o = d.ucs_org
  o.x = view
  d.scale = '2.5'
  row:add(a) row:add(b)
  local p = row:item(1)
  d:radius(1, a, b, p)
  d:poly(row, 3)
  PdvVal.seen = d:table(PdvVal, 4)
end
function name(i, d) return 'M' .. (d.scale + i) end
