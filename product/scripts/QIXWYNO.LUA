-- QIXWYNO.LUA: Oldham coupling. Two clamp hubs, each with a tongue, drive a
-- centre disk through two slots at right angles: the left hub's tongue
-- stands across the drawing (seen edge on), the right hub's lies flat.
-- Row values: 0 D, 1 L, 2 LH, 3/4 bore range, 5 M, 6 F, 7 G, 11 disk width
-- W, 12 tongue width w, 13 tongue depth t.
-- Loaded by QIXWYN.LUA the first time the command draws; registers its
-- geometry with QWC.part.

local function front(c)
  local C = QWC
  local L, R, LH = c.L, c.R, c.LH
  local W, w, t = c.v(11), c.v(12), c.v(13)
  local g = math.max((L - 2 * LH - W) / 2, 0)
  C.rect(c, 0, -R, LH, R)
  C.rect(c, L - LH, -R, L, R)
  C.rect(c, LH + g, -R, L - LH - g, R)
  -- left tongue: its face inside the disk
  C.line(c, LH + g + t, -R, LH + g + t, R, C.HIDDEN)
  -- right tongue: a band about the axis reaching t into the disk
  local x0, x1 = L - LH - g - t, L - LH - g
  for s = 1, -1, -2 do
    C.line(c, x0, s * w / 2, x1, s * w / 2, C.HIDDEN)
    if g > 0 then
      C.line(c, x1, s * w / 2, L - LH, s * w / 2)
    end
  end
  C.line(c, x0, -w / 2, x0, w / 2, C.HIDDEN)
  C.bores(c, LH, L - LH)
  C.clamp_screws(c, { c.F })
end

-- Behind the hub's end face: its tongue, upright for the left hub and lying
-- for the right one.
local function ends(c, side)
  local R, w = c.R, c.v(12)
  local e = math.sqrt(R * R - (w / 2) ^ 2)
  for s = 1, -1, -2 do
    if side < 0 then
      QWC.line(c, s * w / 2, -e, s * w / 2, e, QWC.HIDDEN)
    else
      QWC.line(c, -e, s * w / 2, e, s * w / 2, QWC.HIDDEN)
    end
  end
end

QWC.part("QIXWYNO", front, ends)
