-- QIXWYND.LUA: disk coupling. Two clamp hubs joined through two disk packs
-- and a spacer (one disk pack and no spacer when the spacer length is 0).
-- Each disk pack is bolted alternately to its hub and to the spacer. The
-- hubs take bores of their own ranges, which the drawer applies.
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

-- The disk bolts of a pack alternate round the bolt circle: bolt k (from 0)
-- is fixed to the pack's hub when k is even and to its other neighbour (the
-- spacer, or the far hub of a single pack) when k is odd. A bolt's shank
-- reaches into the part it is fixed to; its head sits on the other side of
-- the pack.
local function fixed_to_hub(k)
  return k % 2 == 0
end

-- Disk bolts of the pack at x0 whose hub lies on side dir (-1 left, 1
-- right), seen from the side: each bolt hole through the pack and into the
-- part the bolt is fixed to, and with bolts its head on the other side.
-- Bolts that line up behind each other are drawn once.
local function pack_bolts(c, x0, dir)
  local Tk, P, Mb = c.v(11), c.v(14), c.v(15)
  local seen = {}
  for k, p in ipairs(QWC.bolt_circle(P, c.v(13))) do
    local toward = fixed_to_hub(k - 1) and dir or -dir  -- where the shank goes
    local thousandths = math.floor(p[2] * 1000 + 0.5)
    local y = thousandths / 1000
    -- one number per height and side (toward is -1 or 1), no text made
    local key = thousandths * 4 + toward
    if not seen[key] then
      seen[key] = true
      local xa, xb = x0, x0 + Tk
      if toward < 0 then xa = x0 - 1.5 * Mb else xb = x0 + Tk + 1.5 * Mb end
      QWC.rect(c, xa, y - Mb / 2, xb, y + Mb / 2, QWC.HIDDEN)
      if c.bolt then
        local xh = toward < 0 and x0 + Tk or x0  -- the head's face on the pack
        QWC.rect(c, xh, y - 0.85 * Mb, xh - toward * 0.7 * Mb, y + 0.85 * Mb, QWC.HIDDEN)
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
    -- the first pack's hub is the left one, the second's the right one
    pack_bolts(c, x0, i == 1 and -1 or 1)
  end
  C.bores(c, LH, last)
  C.clamp_screws(c, { c.F })
end

-- Behind the hub's end face, the disk bolts on their bolt circle: a bolt
-- fixed to this hub shows its tapped hole, one fixed to the spacer its head
-- on this side of the pack (with bolts drawn) round its clearance hole, and
-- each its centre mark.
local function ends(c, side)
  local P, Mb = c.v(14), c.v(15)
  for k, p in ipairs(QWC.bolt_circle(P, c.v(13))) do
    if fixed_to_hub(k - 1) then
      QWC.circle(c, p[1], p[2], 0.5 * Mb, QWC.HIDDEN)
    else
      QWC.circle(c, p[1], p[2], 0.55 * Mb, QWC.HIDDEN)
      if c.bolt then
        c.draw:draw_polygon_layer(QWC.P(p[1], p[2]), 0, 1.7 * Mb, QWC.HIDDEN)
      end
    end
    c.draw:draw_circle_pclline(0, QWC.P(p[1], p[2]), 0, 1.1 * Mb)
  end
  if c.centreOn then
    QWC.circle(c, 0, 0, P / 2, QWC.CENTRE)
  end
end

QWC.part("QIXWYND", front, ends)
