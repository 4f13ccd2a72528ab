-- QIXWYNR.LUA: rigid coupling. A one-piece sleeve with a clamp slit along its
-- top and a relief cut between its two clamp halves; one or two clamp screws
-- per half.
-- Row values: 0 D, 1 L, 2 LH, 3/4 bore range, 5 M, 6 F, 7 G, 11 screws per
-- half, 12 slit width, 13 width of the relief cut.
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
  C.through_bores(c)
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
