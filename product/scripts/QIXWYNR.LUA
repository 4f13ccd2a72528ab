-- QIXWYNR.LUA: rigid coupling. A one-piece sleeve with a clamp slit along its
-- top and a relief cut between its two clamp halves; one or two clamp screws
-- per half.
-- Row values: 0 D, 1 L, 2 LH, 3/4 bore range, 5 M, 6 F, 7 G, 11 screws per
-- half, 12 slit width, 13 width of the relief cut.
-- The front view is a half section: below the axis the sleeve is cut
-- lengthwise, its wall hatched and the bores seen as edges.
-- Loaded by QIXWYN.LUA the first time the command draws; registers its
-- geometry with QWC.part.

local function front(c)
  local C = QWC
  local L, R, LH = c.L, c.R, c.LH
  local r = c.v(13)
  C.rect(c, 0, -R, L, R)
  -- the relief cut runs from the top down to the bore
  local yb = math.max(c.dL, c.dR) / 2
  C.line(c, L / 2 - r / 2, yb, L / 2 - r / 2, R)
  C.line(c, L / 2 + r / 2, yb, L / 2 + r / 2, R)
  -- above the axis the bores are hidden, below it they are the section's edges
  local rl, rr = c.dL / 2, c.dR / 2
  C.line(c, 0, rl, L / 2, rl, C.HIDDEN)
  C.line(c, L / 2, rr, L, rr, C.HIDDEN)
  C.line(c, 0, -rl, L / 2, -rl)
  C.line(c, L / 2, -rr, L, -rr)
  if rl ~= rr then
    C.line(c, L / 2, rl, L / 2, rr, C.HIDDEN)
    C.line(c, L / 2, -rl, L / 2, -rr)
  end
  -- the cut wall, hatched at 45 degrees with a spacing that follows the size
  local wall = PolyLine()
  local corners = { { 0, -R }, { L, -R }, { L, -rr }, { L / 2, -rr } }
  if rl ~= rr then
    corners[#corners + 1] = { L / 2, -rl }
  end
  corners[#corners + 1] = { 0, -rl }
  for _, q in ipairs(corners) do
    wall:add(C.P(q[1], q[2]))
  end
  c.draw:put_hatch_layer(C.P(0, 0), wall, math.max(0.25, c.D / 50), 0, "ANSI31", 0, C.THIN)
  if c.v(11) >= 2 then
    C.clamp_screws(c, { c.F, LH - c.F })
  else
    C.clamp_screws(c, { c.F })
  end
end

-- the clamp slit's width comes from the table
local function prepare(c)
  c.slit = c.v(12)
end

QWC.part("QIXWYNR", front, nil, prepare)
