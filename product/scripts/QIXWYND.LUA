-- QIXWYND.LUA: disk coupling. Two clamp hubs joined through two disk packs
-- and a spacer (one disk pack and no spacer when the spacer length is 0).
-- Each disk pack is bolted to its hub and to the spacer. The hubs take bores
-- of their own ranges: the left hub values 3 and 4, the right hub 41 and 42.
-- Row values: 0 D, 1 L, 2 LH, 5 M, 6 F, 7 G, 11 disk pack thickness Tk,
-- 12 spacer length C, 13 bolts per pack n, 14 bolt circle P, 15 bolt thread.
-- Loaded by QIXWYN.LUA the first time the command draws; registers its
-- geometry with QWC.part.

-- Starts of the disk packs along the axis.
local function packs(c)
  local Tk, C = c.v(11), c.v(12)
  if C > 0 then
    return { c.LH, c.L - c.LH - Tk }
  end
  return { c.LH }
end

-- Disk bolts of the pack at x0, seen from the side: bolt holes through the
-- pack with their heads on the hub side (dir -1 left, 1 right of the pack).
local function pack_bolts(c, x0, dir)
  local Tk, P, Mb = c.v(11), c.v(14), c.v(15)
  local seen = {}
  for _, p in ipairs(QWC.bolt_circle(P, c.v(13))) do
    local y = math.floor(p[2] * 1000 + 0.5) / 1000
    if not seen[y] then
      seen[y] = true
      local xa, xb = x0 - 1.5 * Mb, x0 + Tk + 1.5 * Mb
      QWC.rect(c, xa, y - Mb / 2, xb, y + Mb / 2, QWC.HIDDEN)
      if c.bolt then
        local xh = dir < 0 and xa or xb
        QWC.rect(c, xh, y - 0.85 * Mb, xh + dir * 0.7 * Mb, y + 0.85 * Mb, QWC.HIDDEN)
      end
    end
  end
end

local function front(c)
  local C = QWC
  local L, R, LH, Tk = c.L, c.R, c.LH, c.v(11)
  local starts = packs(c)
  C.rect(c, 0, -R, LH, R)
  local last = starts[#starts] + Tk
  C.rect(c, last, -R, L, R)
  if #starts == 2 then
    C.rect(c, LH + Tk, -R, starts[2], R)
  end
  for i, x0 in ipairs(starts) do
    C.rect(c, x0, -R, x0 + Tk, R)
    -- the single disks of the pack
    C.line(c, x0 + Tk / 3, -R, x0 + Tk / 3, R, C.THIN)
    C.line(c, x0 + 2 * Tk / 3, -R, x0 + 2 * Tk / 3, R, C.THIN)
    pack_bolts(c, x0, i == 1 and -1 or 1)
  end
  C.bores(c, LH, last)
  C.clamp_screws(c, { c.F })
end

-- Behind the hub's end face: the disk bolts on their bolt circle.
local function ends(c, side)
  local P, Mb = c.v(14), c.v(15)
  for _, p in ipairs(QWC.bolt_circle(P, c.v(13))) do
    QWC.circle(c, p[1], p[2], 0.55 * Mb, QWC.HIDDEN)
    if c.bolt then
      c.draw:draw_polygon_layer(QWC.P(p[1], p[2]), 0, 1.7 * Mb, QWC.HIDDEN)
    end
  end
  if c.centreOn then
    QWC.circle(c, 0, 0, P / 2, QWC.CENTRE)
  end
end

QWC.part("QIXWYND", front, ends)
