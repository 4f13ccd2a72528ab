-- QIXWYNH.LUA: helical (beam) coupling. One aluminium body: two clamp hubs
-- joined by a section cut with helical slits.
-- Row values: 0 D, 1 L, 2 LH, 3/4 bore range, 5 M, 6 F, 7 G, 11 slits,
-- 12 slit width, 13 advance of one slit across the diameter.
-- Loaded by QIXWYN.LUA the first time the command draws; registers its
-- geometry with QWC.part.

local function front(c)
  local C = QWC
  local L, R, LH = c.L, c.R, c.LH
  C.rect(c, 0, -R, L, R)
  -- the slits appear as slanted pairs of lines across the middle section
  local n, w, p = c.v(11), c.v(12), c.v(13)
  local zone = L - 2 * LH
  local gap = math.min(0.5, zone / 10)
  local step = 0
  if n > 1 then
    step = (zone - 2 * gap - p - w) / (n - 1)
  end
  local first = LH + gap
  if n <= 1 then
    first = LH + (zone - p - w) / 2
  end
  for k = 0, n - 1 do
    local x = first + k * step
    C.line(c, x, -R, x + p, R)
    C.line(c, x + w, -R, x + w + p, R)
  end
  C.through_bores(c)
  C.clamp_screws(c, { c.F })
end

QWC.part("QIXWYNH", front)
