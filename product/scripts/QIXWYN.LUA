-- QIXWYN.LUA: the script of the coupling family. The drawer loads it for
-- every coupling command; it defines the functions that the specification
-- names for each command (<command>_Draw, _Model and _Slide) and the drawing
-- helpers in the global table QWC. The geometry particular to one coupling
-- lives in SPEC\<command>.LUA, loaded with draw:ScriptLoad the first time
-- that command draws; it registers itself with QWC.part.
--
-- Frame of every coupling:
--   front view (view 0): the axis is the x axis; the left hub's end face
--     lies on x = 0 and the part runs to x = L; y runs from -D/2 to D/2.
--   end views (view 1 = left hub, view 2 = right hub): the axis is the
--     origin; the clamp slit points up, the clamp screw runs along x.
-- The drawing primitives mirror every point in the part's y axis when
-- mirroring is on, so the scripts draw the unmirrored part only.
--
-- Layer kinds: -1 outline (layer "0"), 0 centre, 1 thin, 2 hidden.

QWC = {}

local OUTLINE, CENTRE, THIN, HIDDEN = -1, 0, 1, 2
QWC.OUTLINE, QWC.CENTRE, QWC.THIN, QWC.HIDDEN = OUTLINE, CENTRE, THIN, HIDDEN

local sqrt, asin, tan, sin, cos, pi = math.sqrt, math.asin, math.tan, math.sin, math.cos, math.pi

local function P(x, y)
  return Point(x, y, 0, 0)
end
QWC.P = P

-- The drawing calls the helpers make most often, taken from their class
-- tables once: a call through them skips the method lookup on the object.
local put_line_layer = PdvDraw.put_line_layer
local put_polyline_ex_layer = PdvDraw.put_polyline_ex_layer
local put_circle_layer = PdvDraw.put_circle_layer
local put_cenline = PdvDraw.put_cenline
local put_spline_fit = PdvDraw.put_spline_fit
local draw_data = PdvDraw.drawData
local draw_polygon_layer = PdvDraw.draw_polygon_layer
local draw_circle_pclline = PdvDraw.draw_circle_pclline
local polyline_add = PolyLine.add
local dax_item = PdvDax.item

-- The drawing calls copy the points they are given, so the helpers below
-- hand them two points kept for the purpose, set anew for every line,
-- corner and centre, instead of making new ones that a redraw would leave
-- by the dozen to the collector.
local point_set, point_set_xy = Point.set, Point.set_xy
local pa, pb = P(0, 0), P(0, 0)

-- Likewise one point list serves every outline in turn, emptied before
-- each (the drawing calls read it and are done with it).
local polyline_set = PolyLine.set
local no_points, outline_points = PolyLine(), PolyLine()
local function new_outline()
  polyline_set(outline_points, no_points)
  return outline_points
end

-- A number from PdvVal, or the fallback when it is missing or not a number.
local function val(name, fallback)
  local v = PdvVal and tonumber(PdvVal[name])
  if v == nil or v ~= v then
    return fallback
  end
  return v
end

-- Reads the common values of a table row and the choice in PdvVal: the
-- bores come pulled into the hubs' ranges, the English name of the part in
-- emodel.
function QWC.begin(draw, dax)
  local function v(i) return dax_item(dax, i) end
  local D, L, LH = v(0), v(1), v(2)
  local M, F, G = v(5), v(6), v(7)
  local dL = val("insideL", v(3))
  -- made whole at once, with room for what the drawing adds (centreOn)
  return {
    draw = draw, dax = dax, v = v,
    D = D, L = L, LH = LH, R = D / 2,
    M = M, F = F, G = G,
    dL = dL, dR = val("insideR", dL),
    bolt = val("bolt", 1) ~= 0,
    english = (PdvVal and PdvVal.emodel) or "",
    -- clamp slit: about 3 % of the diameter, never narrower than 0.5 mm
    slit = math.max(0.5, math.floor(D * 0.3 + 0.5) / 10),
  }
end

function QWC.line(c, x1, y1, x2, y2, kind)
  point_set_xy(pa, x1, y1)
  point_set_xy(pb, x2, y2)
  put_line_layer(c.draw, pa, pb, kind or OUTLINE)
end

-- A closed outline through the points {x, y[, bulge]}.
function QWC.outline(c, pts, kind)
  local pl = new_outline()
  for _, p in ipairs(pts) do
    point_set(pa, p[1], p[2], 0, p[3] or 0)
    polyline_add(pl, pa)
  end
  put_polyline_ex_layer(c.draw, pl, 0, #pts, 4, kind or OUTLINE)
end

-- A closed outline of straight sides through the points of a flat list
-- {x1, y1, x2, y2, ...}.
function QWC.polygon(c, xy, kind)
  local pl = new_outline()
  local n = #xy
  for i = 1, n, 2 do
    point_set_xy(pa, xy[i], xy[i + 1])
    polyline_add(pl, pa)
  end
  put_polyline_ex_layer(c.draw, pl, 0, n / 2, 4, kind or OUTLINE)
end

-- A rectangle between two corners, as the closed outline through
-- (x1, y1), (x1, y2), (x2, y2), (x2, y1).
function QWC.rect(c, x1, y1, x2, y2, kind)
  local pl = new_outline()
  point_set_xy(pa, x1, y1)
  polyline_add(pl, pa)
  point_set_xy(pa, x1, y2)
  polyline_add(pl, pa)
  point_set_xy(pa, x2, y2)
  polyline_add(pl, pa)
  point_set_xy(pa, x2, y1)
  polyline_add(pl, pa)
  put_polyline_ex_layer(c.draw, pl, 0, 4, 4, kind or OUTLINE)
end

function QWC.circle(c, x, y, r, kind)
  point_set_xy(pa, x, y)
  put_circle_layer(c.draw, pa, r, kind or OUTLINE)
end

-- Centre line along x (dir 0) or y (dir 1) through (x, y), a before and b
-- after the point; answers whether centre lines are drawn at all.
function QWC.cenline(c, x, y, dir, a, b)
  point_set_xy(pa, x, y)
  local on = put_cenline(c.draw, pa, 0, dir, a, b) ~= 0
  c.centreOn = on
  return on
end

-- The axis of the front view, through the part and the shaft ends.
function QWC.axis(c)
  local half = c.L / 2 + QWC.shaft_length(c)
  return QWC.cenline(c, c.L / 2, 0, 0, half, half)
end

-- Bores as hidden lines: the left bore from x = 0 to xl, the right bore from
-- xr to L. When both meet (a through bore) a step joins different bores.
function QWC.bores(c, xl, xr)
  local rl, rr = c.dL / 2, c.dR / 2
  for s = 1, -1, -2 do
    QWC.line(c, 0, s * rl, xl, s * rl, HIDDEN)
    QWC.line(c, xr, s * rr, c.L, s * rr, HIDDEN)
    if xl == xr and rl ~= rr then
      QWC.line(c, xl, s * rl, xl, s * rr, HIDDEN)
    end
  end
end

function QWC.through_bores(c)
  QWC.bores(c, c.L / 2, c.L / 2)
end

-- The draw-data file of the clamp screws seen head-on, one figure a thread
-- ("M2" .. "M6"), with the screw's centre mark (install folder relative).
QWC.SCREWS = "qixwyn\\SCREWS.JSON"

-- One clamp screw seen head-on in the front view at (x, G): the counterbore,
-- and with bolts the screw head from the clamp screws' draw-data file;
-- without bolts the tapped hole with its centre mark.
-- The figure of each thread in the draw-data file ("M2" .. "M6").
local screw_keys = setmetatable({}, {
  __index = function(keys, M)
    local key = string.format("M%g", M)
    rawset(keys, M, key)
    return key
  end,
})

function QWC.screw_front(c, x)
  local M, G = c.M, c.G
  QWC.circle(c, x, G, 0.9 * M, OUTLINE)
  point_set_xy(pa, x, G)
  if c.bolt then
    if draw_data(c.draw, QWC.SCREWS, pa, screw_keys[M], OUTLINE) == 1 then
      return
    end
    -- the file is missing or broken (it said so): the head drawn here
    QWC.circle(c, x, G, 0.8 * M, OUTLINE)
    point_set_xy(pa, x, G)
    draw_polygon_layer(c.draw, pa, 0, 0.8 * M, OUTLINE)
  else
    QWC.circle(c, x, G, 0.425 * M, OUTLINE)
    QWC.circle(c, x, G, 0.5 * M, THIN)
  end
  point_set_xy(pa, x, G)
  draw_circle_pclline(c.draw, 0, pa, 0, 1.8 * M)
end

-- The clamp screws of both hubs: xs are positions from the left end face;
-- the right hub's screws mirror them about the middle of the part.
function QWC.clamp_screws(c, xs)
  for _, x in ipairs(xs) do
    QWC.screw_front(c, x)
    QWC.screw_front(c, c.L - x)
  end
end

-- Bill-of-materials balloon: the balloon block scaled to a circle of this
-- diameter, set off the part with a leader.
local BALLOON = 6

-- A point of the part as the drawing primitives place it: mirrored when
-- mirroring is on, then turned into the current UCS, with the part's
-- origin at the world origin (the placement moves it with the rest).
-- Leaders take world points as they are, so theirs are made here.
local function world(c, x, y)
  if c.draw:mirror_state() then
    x = -x
  end
  local w = Point(0, 0, 0, 0)
  w:ucs2wcs(P(x, y))
  local o = c.draw.ucs_org
  return Point(w.x - o.x, w.y - o.y, w.z - o.z, 0)
end

-- The balloon of the placed part in the front view, when the drawing
-- options ask for balloons (opt_bmfg bit 0; the drawer turns the option off
-- in the other views): its attributes name the model with its bores, the
-- English name, the size and the quantity. A leader runs from the outline
-- (its arrow there) to the balloon's rim. With specification texts on
-- (bit 1) put_text sets the model code beside a balloon of its own instead.
function QWC.balloon(c, view)
  local show = val("opt_bmfg", 0)
  if view ~= 0 or show == 0 then
    return
  end
  if math.floor(show / 2) % 2 == 1 then
    local code = QWC.model_text()
    -- put_text's balloon takes SPEC from PdvVal.code: the size alone, as above
    PdvVal.code = QWC.size_code()
    c.draw:put_text(P(c.L / 2, c.R + 3), 0, code, code, 0, 2.5, 256)
    return
  end
  -- from the top edge over the right hub, up and to the right
  local tx, ty, dx, dy = 0.7 * c.L, c.R, 0.6, 0.8
  local far = 2 * BALLOON
  local bx, by = tx + far * dx, ty + far * dy
  c.draw:put_bm(P(bx, by), { NAME = QWC.model_text(), ENAME = c.english, SPEC = QWC.size_code(), REMARK = "QTY 1" },
                BALLOON, BALLOON)
  local rim = BALLOON / 2
  c.draw:put_leader(world(c, tx, ty), world(c, bx - rim * dx, by - rim * dy))
end

-- Shaft ends in the front view: each shaft leaves its bore for SHAFT times
-- the outer diameter and is cut short by a break line, an S-shaped spline
-- across it. Adjacent parts go on the thin layer.
local SHAFT = 0.5
function QWC.shaft_length(c)
  return SHAFT * c.D
end

-- One shaft end: where it leaves its hub (x0), where it is cut (x1), its
-- diameter d.
local function shaft(c, x0, x1, d)
  local r = d / 2
  QWC.line(c, x0, r, x1, r, THIN)
  QWC.line(c, x0, -r, x1, -r, THIN)
  local w = d / 8
  local brk = new_outline()
  point_set_xy(pa, x1, r)
  polyline_add(brk, pa)
  point_set_xy(pa, x1 - w, r / 2)
  polyline_add(brk, pa)
  point_set_xy(pa, x1 + w, -r / 2)
  polyline_add(brk, pa)
  point_set_xy(pa, x1, -r)
  polyline_add(brk, pa)
  put_spline_fit(c.draw, brk, 3, false, THIN)
end

function QWC.shafts(c)
  local S = QWC.shaft_length(c)
  shaft(c, 0, -S, c.dL)
  shaft(c, c.L, c.L + S, c.dR)
end

-- End view of a clamp hub of bore d: one closed outline running round the
-- outer circle, down the slit and round the bore. side is -1 when the screw
-- head lies on the left (left hub), 1 on the right (right hub).
function QWC.hub_end(c, d, side)
  local R, rb = c.R, d / 2
  local h = math.min(c.slit, rb) / 2
  local ys, yb = sqrt(R * R - h * h), sqrt(rb * rb - h * h)
  local bo = -tan((pi - asin(h / R)) / 4)  -- half turns, clockwise outside
  local bi = tan((pi - asin(h / rb)) / 4)  -- half turns, anticlockwise in the bore
  QWC.outline(c, {
    { h, yb, 0 }, { h, ys, bo }, { 0, -R, bo },
    { -h, ys, 0 }, { -h, yb, bi }, { 0, -rb, bi },
  }, OUTLINE)

  -- clamp screw along x at height G, head in a counterbore on `side`
  local M, G = c.M, c.G
  local xo = sqrt(math.max(R * R - (G + 0.9 * M) ^ 2, 0))
  local xseat = xo - M
  local xt = 0.8 * sqrt(math.max(R * R - (G + 0.5 * M) ^ 2, 0))
  local function hl(x1, y1, x2, y2)
    QWC.line(c, side * x1, y1, side * x2, y2, HIDDEN)
  end
  for s = 1, -1, -2 do
    hl(xo, G + s * 0.9 * M, xseat, G + s * 0.9 * M)  -- counterbore
    hl(xseat, G + s * 0.5 * M, -xt, G + s * 0.5 * M) -- tapped hole
  end
  hl(xseat, G - 0.9 * M, xseat, G + 0.9 * M)
  hl(-xt, G - 0.5 * M, -xt, G + 0.5 * M)
  if c.bolt then
    local xh = xseat + 0.9 * M
    hl(xseat, G + 0.8 * M, xh, G + 0.8 * M)
    hl(xh, G + 0.8 * M, xh, G - 0.8 * M)
    hl(xh, G - 0.8 * M, xseat, G - 0.8 * M)
  end

  if side < 0 then
    QWC.cenline(c, 0, G, 0, xo, xt)
  else
    QWC.cenline(c, 0, G, 0, xt, xo)
  end
  -- the centre mark of the bore, across the whole hub
  c.draw:draw_circle_cenline(0, 2 * R)
end

-- Points at n equal steps on a circle of diameter p, the first half a step
-- past the top, so that no bolt hides behind the clamp slit.
function QWC.bolt_circle(p, n)
  local pts = {}
  for k = 0, n - 1 do
    local a = pi / 2 + pi / n + 2 * pi * k / n
    pts[#pts + 1] = { p / 2 * cos(a), p / 2 * sin(a) }
  end
  return pts
end

-- Draws the front view (view 0) or an end view (view 1 left hub, view 2
-- right hub): front(c) draws what is particular to the front view, ends(c,
-- side) adds to the end view of a hub.
function QWC.draw(view, c, front, ends)
  if view == 1 or view == 2 then
    local side = view == 1 and -1 or 1
    QWC.hub_end(c, view == 1 and c.dL or c.dR, side)
    if ends then
      ends(c, side)
    end
  else
    front(c)
    QWC.shafts(c)
    QWC.axis(c)
    QWC.balloon(c, view)
  end
end

-- The two bores as the model code ends with them, e.g. "-8-10".
local function bores_suffix()
  return string.format("-%g-%g", val("insideL", 0), val("insideR", 0))
end

-- The size the part is placed in, e.g. "HC-25". The code comes as the
-- size alone until the specification dialog confirms a choice; from then
-- on it is the model code the dialog showed, which ends with the bores
-- already: those are taken off.
function QWC.size_code()
  local code = string.gsub((PdvVal and PdvVal.code) or "", "%s", "")
  local bores = bores_suffix()
  if #code > #bores and string.sub(code, -#bores) == bores then
    return string.sub(code, 1, -#bores - 1)
  end
  return code
end

-- Model code: the size followed by the two bores, e.g. "HC-25-8-10".
function QWC.model_text()
  local code = QWC.size_code()
  if code == "" then
    return ""
  end
  return code .. bores_suffix()
end

-- Slide of a view inside the slide library: the command and the view.
local VIEW_SUFFIX = { [0] = "F", [1] = "L", [2] = "R" }
function QWC.slide_name(command, view)
  return command .. "_" .. (VIEW_SUFFIX[view] or "F")
end

-- The coupling commands; the drawer passes each its title and bores.
local COMMANDS = { "QIXWYNH", "QIXWYNJ", "QIXWYND", "QIXWYNO", "QIXWYNR" }

QWC.parts = {}

-- Called by a coupling's own script: front(c) draws its front view,
-- ends(c, side) adds to the end views of a hub, prepare(c) adjusts the values
-- read from the row before drawing.
function QWC.part(command, front, ends, prepare)
  QWC.parts[command] = { front = front, ends = ends, prepare = prepare }
end

local globals = getfenv(1)
for _, command in ipairs(COMMANDS) do
  globals[command .. "_Draw"] = function(view, draw, dax)
    if QWC.parts[command] == nil then
      draw:ScriptLoad(command)
    end
    local part = QWC.parts[command]
    if part == nil then
      error("the part script " .. command .. ".LUA is missing or broken", 0)
    end
    local c = QWC.begin(draw, dax)
    if part.prepare then
      part.prepare(c)
    end
    QWC.draw(view, c, part.front, part.ends)
  end
  globals[command .. "_Model"] = function(view, draw)
    return QWC.model_text()
  end
  globals[command .. "_Slide"] = function(view, draw)
    return QWC.slide_name(command, view)
  end
end
