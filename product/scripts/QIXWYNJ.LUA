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
  C.polygon(c, { 0, -R, 0, R, a, R, a, h, LH, h, LH, -h, a, -h, a, -R })
  C.polygon(c, { L, R, L - LH, R, L - LH, h2, b, h2, b, -h2, L - LH, -h2, L - LH, -R, L, -R })
  -- spider: its rim between the outer jaw tips and the right hub, and its
  -- hub between the left hub and the middle jaw
  for s = 1, -1, -2 do
    C.line(c, a, s * R, L - LH, s * R)
    C.line(c, LH, s * h2, b, s * h2)
  end
  C.bores(c, LH, L - LH)
  C.clamp_screws(c, { c.F })
end

-- Behind the hub's end face: the inside of the jaws and the hub's own jaws,
-- as many as the table gives, each between two radial flanks. The two hubs'
-- jaws take turns round the circle with a spider leg between neighbours, so
-- one jaw spans a little less than half a pitch.
local function ends(c, side)
  local n, ri, R = c.v(11), c.v(13) / 2, c.R
  QWC.circle(c, 0, 0, ri, QWC.HIDDEN)
  local half = 0.75 * math.pi / (2 * n)
  for k = 0, n - 1 do
    -- the right hub's jaws sit half a pitch round from the left hub's
    local mid = math.pi / 2 + 2 * math.pi * k / n + (side > 0 and math.pi / n or 0)
    for _, a in ipairs({ mid - half, mid + half }) do
      QWC.line(c, ri * math.cos(a), ri * math.sin(a), R * math.cos(a), R * math.sin(a), QWC.HIDDEN)
    end
  end
end

QWC.part("QIXWYNJ", front, ends)
