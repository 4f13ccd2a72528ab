-- QIXWYNJ.LUA: jaw coupling. Two clamp hubs whose jaws interlock through an
-- elastomer spider. In the front view the left hub's jaws lie above and below
-- the axis and the right hub's jaw in the middle; the spider fills the gaps.
-- Row values: 0 D, 1 L, 2 LH, 3/4 bore range, 5 M, 6 F, 7 G, 11 jaws per
-- hub, 12 spider thickness S, 13 inside diameter of the jaws.
-- Loaded by QIXWYN.LUA the first time the command draws; registers its
-- geometry with QWC.part.

local function front(c)
  local C = QWC
  local L, R, LH, S = c.L, c.R, c.LH, c.v(12)
  local h, h2 = 0.6 * R, 0.4 * R   -- edges of the outer and the middle jaws
  local a, b = L - LH - S, LH + S  -- jaw tips of the left and the right hub
  C.outline(c, { { 0, -R }, { 0, R }, { a, R }, { a, h }, { LH, h },
                 { LH, -h }, { a, -h }, { a, -R } })
  C.outline(c, { { L, R }, { L - LH, R }, { L - LH, h2 }, { b, h2 },
                 { b, -h2 }, { L - LH, -h2 }, { L - LH, -R }, { L, -R } })
  -- spider: its rim between the outer jaw tips and the right hub, and its
  -- hub between the left hub and the middle jaw
  for _, s in ipairs({ 1, -1 }) do
    C.line(c, a, s * R, L - LH, s * R)
    C.line(c, LH, s * h2, b, s * h2)
  end
  C.bores(c, LH, L - LH)
  C.clamp_screws(c, { c.F })
end

-- Behind the hub's end face: the inside of the jaws.
local function ends(c, side)
  QWC.circle(c, 0, 0, c.v(13) / 2, QWC.HIDDEN)
end

QWC.part("QIXWYNJ", front, ends)
