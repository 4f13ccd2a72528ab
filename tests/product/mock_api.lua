-- A stand-in for the part scripts' drawing API, for checking the coupling
-- scripts without the CAD host: the classes Point, PolyLine, Values, PdvDax
-- and the drawing object with the primitives the scripts use. Every call is
-- checked against the argument kinds of the real API and recorded as
-- entities in the part's own frame, after the mirror rule (x -> -x).
--
-- Usage:
--   local mock = dofile("mock_api.lua")
--   local st = mock.new_state{ mirror = false, centre = true, polyline = false,
--                              spec_dir = ".../scripts",
--                              draw_data = function(file, key) ... end }
--   -- draw_data answers whether the product's draw-data file (a name
--   -- relative to the install folder) holds a figure under the key.
--   -- st.env is the scripts' global table; st.draw() makes a drawing object;
--   -- st.entities lists what was drawn; st.errors lists misuses found.

local M = {}

-- Centre lines reach this far past the length asked for (the host's centre
-- mark size).
M.CENTRE_EXTENSION = 3

local function fail(msg)
  error(msg, 0)
end

local PointMT, PolyLineMT, DaxMT, DrawMT = {}, {}, {}, {}
PointMT.__index, PolyLineMT.__index = PointMT, PolyLineMT
DaxMT.__index = DaxMT

local function is_int(v)
  return type(v) == "number" and v == v and math.floor(v) == v
end

-- Argument kinds: P Point, L PolyLine, n number, i integer,
-- s string, t table, b boolean.
local KIND_CHECK = {
  P = function(v) return getmetatable(v) == PointMT end,
  L = function(v) return getmetatable(v) == PolyLineMT end,
  n = function(v) return type(v) == "number" end,
  i = is_int,
  s = function(v) return type(v) == "string" end,
  t = function(v) return type(v) == "table" end,
  b = function(v) return type(v) == "boolean" end,
}

local function check_args(name, kinds, ...)
  local n = select("#", ...)
  if n ~= #kinds then
    fail(string.format("%s: %d arguments given, %d expected (%s)", name, n, #kinds, kinds))
  end
  for k = 1, #kinds do
    local v = select(k, ...)
    local kind = kinds:sub(k, k)
    if not KIND_CHECK[kind](v) then
      fail(string.format("%s: argument %d is %s, expected kind %s", name, k, tostring(v), kind))
    end
    if kind == "n" and v ~= v then
      fail(string.format("%s: argument %d is not a number", name, k))
    end
  end
end

-- Point --------------------------------------------------------------------

local function new_point(x, y, z, r)
  return setmetatable({ x = x, y = y, z = z, r = r }, PointMT)
end

local function copy_point(p)
  return new_point(p.x, p.y, p.z, p.r)
end

local function Point(...)
  check_args("Point", "nnnn", ...)
  return new_point(...)
end

function PointMT.set_xy(self, ...)
  check_args("Point:set_xy", "nn", ...)
  self.x, self.y = ...
  self.z, self.r = 0, 0
end

function PointMT.set_r(self, ...)
  check_args("Point:set_r", "n", ...)
  self.r = ...
end

function PointMT.ext(self, ...)
  check_args("Point:ext", "nnn", ...)
  local dx, dy, dz = ...
  self.x, self.y, self.z, self.r = self.x + dx, self.y + dy, self.z + dz, 0
end

function PointMT.rota(self, ...)
  check_args("Point:rota", "Pnnn", ...)
  local p, a, dx, dy = ...
  self.x = p.x + dx * math.cos(a) - dy * math.sin(a)
  self.y = p.y + dx * math.sin(a) + dy * math.cos(a)
  self.z = 0
end

-- PolyLine and Values -------------------------------------------------------

local function PolyLine(...)
  check_args("PolyLine", "", ...)
  return setmetatable({ pts = {} }, PolyLineMT)
end

function PolyLineMT.add(self, ...)
  check_args("PolyLine:add", "P", ...)
  local p = ...
  self.pts[#self.pts + 1] = copy_point(p)
  return #self.pts - 1
end

function PolyLineMT.size(self, ...)
  check_args("PolyLine:size", "", ...)
  return #self.pts
end

-- The element at a 0-based index; outside the list is an error.
local function element(list, i, name)
  if i < 0 or i >= #list then
    fail(name .. ": index " .. i .. " outside the list")
  end
  return list[i + 1]
end

function PolyLineMT.item(self, ...)
  check_args("PolyLine:item", "i", ...)
  return copy_point(element(self.pts, (...), "PolyLine:item"))
end

function PolyLineMT.set_r(self, ...)
  check_args("PolyLine:set_r", "in", ...)
  local i, r = ...
  element(self.pts, i, "PolyLine:set_r").r = r
end

-- The scripts use no Values list; one that starts to is noticed here.
local function Values()
  fail("the mock does not implement Values; add it with its checks")
end

-- PdvDax: one table row. The real item() answers value 0 for an index past
-- the end; here that is a fault of the script, so it is an error.
function M.new_dax(values)
  local t = {}
  for k, v in ipairs(values) do t[k] = v end
  return setmetatable({ v = t }, DaxMT)
end

function DaxMT.item(self, ...)
  check_args("PdvDax:item", "i", ...)
  local i = ...
  return element(self.v, i, "PdvDax:item (a value not in the row)")
end

-- Drawing object -------------------------------------------------------------

-- Every method of the real drawing object; those not mocked below fail
-- loudly, so a script that starts using one is noticed here.
local ALL_METHODS = {
  "ads_print", "ScriptLoad", "mirror_state", "put_line", "put_line_layer",
  "put_polyline_ex", "put_polyline_ex_layer", "put_polyline", "put_polyline_layer",
  "radius", "put_arc_pt", "put_arc_pt_layer", "put_arc", "put_arc_layer",
  "put_arc_ang", "put_arc_ang_layer", "put_circle", "put_circle_layer",
  "put_cenline_zero", "put_cenline", "draw_rect", "draw_rect_layer", "draw_line",
  "draw_line_layer", "draw_line_ang", "draw_line_ang_layer", "draw_bracket",
  "draw_bracket_layer", "draw_polygon", "draw_polygon_layer", "draw_cenline",
  "draw_circle_cenline", "draw_circle_pclline", "put_multiline",
  "put_multiline_layer", "put_multi2line", "put_multi2line_layer", "put_ellipse",
  "put_ellipse_layer", "put_ellipse_ang", "put_ellipse_ang_layer", "put_text",
  "put_unit_text", "put_pclline", "set_layer", "drawData", "put_spline",
  "put_spline_fit", "put_hatch", "put_hatch_layer", "put_bm", "put_leader",
  "put_leader2", "acutAngle", "acutPolar", "acutDistance", "acdbInters",
}
M.ALL_METHODS = ALL_METHODS

local VALID_LAYER = { [-1] = true, [0] = true, [1] = true, [2] = true, [3] = true }

function M.new_state(opts)
  local st = { entities = {}, errors = {}, calls = {}, opts = opts }
  local env = setmetatable({}, { __index = _G })
  st.env = env
  env.Point, env.PolyLine, env.Values = Point, PolyLine, Values
  env.PdvDax = function() return M.new_dax({}) end
  env.PdvVal = {}

  local function mx(x)
    if opts.mirror then return -x end
    return x
  end

  local function record(e)
    if not VALID_LAYER[e.layer] then
      fail("layer kind " .. tostring(e.layer) .. " is not one of -1..3")
    end
    st.entities[#st.entities + 1] = e
  end

  local function line(p1, p2, layer)
    record({ type = "LINE", layer = layer,
             pts = { { mx(p1.x), p1.y }, { mx(p2.x), p2.y } } })
    return 5100
  end

  local methods = {}
  local function method(name, kinds, fn)
    methods[name] = function(self, ...)
      if getmetatable(self) ~= DrawMT then
        fail(name .. ": not called on a drawing object (use ':')")
      end
      check_args(name, kinds, ...)
      st.calls[name] = (st.calls[name] or 0) + 1
      return fn(...)
    end
  end

  method("ScriptLoad", "s", function(name)
    local chunk, err = loadfile(opts.spec_dir .. "/" .. name .. ".LUA")
    if not chunk then
      -- the real method reports nothing; the script then fails on what is missing
      st.errors[#st.errors + 1] = "ScriptLoad: " .. tostring(err)
      return
    end
    setfenv(chunk, env)
    chunk()
  end)
  method("put_line_layer", "PPi", function(p1, p2, layer) return line(p1, p2, layer) end)
  method("put_line", "PP", function(p1, p2) return line(p1, p2, -1) end)
  local function circle(c, r, layer)
    if not (r > 0) then fail("circle radius " .. r .. " is not positive") end
    record({ type = "CIRCLE", layer = layer, pts = { { mx(c.x), c.y } }, r = r })
    return 5100
  end
  method("put_circle_layer", "Pni", circle)
  method("put_circle", "Pn", function(c, r) return circle(c, r, -1) end)

  local function polyline(pl, start, count, flags, layer)
    local n = #pl.pts
    if start < 0 or count < 1 or start + count > n then
      fail(string.format("put_polyline_ex: range %d+%d outside a list of %d", start, count, n))
    end
    local pts = {}
    for k = start + 1, start + count do
      local p = pl.pts[k]
      if opts.mirror then
        pts[#pts + 1] = { -p.x, p.y, -p.r }
      else
        pts[#pts + 1] = { p.x, p.y, p.r }
      end
    end
    local closed = math.floor(flags / 4) % 2 == 1
    if closed and not opts.polyline then
      -- the segment path appends a closing copy to the script's own list
      pl.pts[#pl.pts + 1] = copy_point(pl.pts[start + 1])
    end
    record({ type = "POLYLINE", layer = layer, pts = pts, closed = closed })
    return 1
  end
  method("put_polyline_ex_layer", "Liiii", polyline)
  method("put_polyline_ex", "Liii", function(pl, s, c, f) return polyline(pl, s, c, f, -1) end)

  -- A centre line along x (dir 0) or y through base, reaching a and b plus
  -- the centre mark size on either side.
  local function pclline(dir, base, angle, a, b)
    if not opts.centre then return 0 end
    local e = M.CENTRE_EXTENSION
    a, b = a + e, b + e
    local p0, p1 = new_point(0, 0, 0, 0), new_point(0, 0, 0, 0)
    if dir ~= 0 then
      p0:rota(base, angle, 0, a); p1:rota(base, angle, 0, -b)
    else
      p0:rota(base, angle, -a, 0); p1:rota(base, angle, b, 0)
    end
    return line(p0, p1, 0)
  end
  method("put_cenline", "Pninn", function(base, angle, dir, a, b) return pclline(dir, base, angle, a, b) end)
  method("put_cenline_zero", "inn", function(dir, a, b)
    if not opts.centre then return 0 end
    local e = M.CENTRE_EXTENSION
    a, b = a + e, b + e
    if dir ~= 0 then
      return line({ x = 0, y = a }, { x = 0, y = -b }, 0)
    end
    return line({ x = -a, y = 0 }, { x = b, y = 0 }, 0)
  end)
  local function polygon(base, angle, s, layer)
    if not (s > 0) then fail("draw_polygon: width across flats " .. s .. " is not positive") end
    local a = s / 2
    local t = a * 0.577350269
    local pl = PolyLine()
    for _, o in ipairs({ { -a, -t }, { -a, t }, { 0, 2 * t }, { a, t }, { a, -t }, { 0, -2 * t }, { -a, -t } }) do
      local q = new_point(0, 0, 0, 0)
      q:rota(base, angle, o[1], o[2])
      pl:add(q)
    end
    polyline(pl, 0, 6, 4, layer)
  end
  method("draw_polygon_layer", "Pnni", polygon)
  method("draw_polygon", "Pnn", function(b, a, s) polygon(b, a, s, -1) end)
  method("put_text", "Pnssini", function(p, rot, data, shown, kind, height, colour)
    record({ type = "TEXT", layer = 3, pts = { { mx(p.x), p.y } }, text = shown })
  end)

  method("mirror_state", "", function() return opts.mirror and true or false end)

  -- Centre marks: the centre lines of a circle of diameter d.
  local function circle_marks(kind, base, angle, d)
    local h = d / 2
    pclline(0, base, angle, kind == 0 and h or 0, h)
    pclline(1, base, angle, h, kind == 2 and 0 or h)
  end
  method("put_pclline", "iPnnn", pclline)
  method("draw_circle_pclline", "iPnn", circle_marks)
  method("draw_circle_cenline", "in", function(kind, d) circle_marks(kind, new_point(0, 0, 0, 0), 0, d) end)

  method("put_spline_fit", "Lnbi", function(pl, degree, closed, layer)
    if not (degree >= 1 and degree < 12) then fail("put_spline_fit: degree " .. degree .. " outside 1..11") end
    if #pl.pts < math.max(2, math.floor(degree) - 1) then fail("put_spline_fit: too few fit points") end
    local pts = {}
    for _, p in ipairs(pl.pts) do pts[#pts + 1] = { mx(p.x), p.y } end
    record({ type = "SPLINE", layer = layer, pts = pts })
  end)

  -- A hatch boundary: points about the base, each r the radius of the arc
  -- to the next point (0 straight); kept as straight segments here.
  method("put_hatch_layer", "PLnnsii", function(base, pl, scale, angle, pattern, flags, layer)
    if pattern == "" then fail("put_hatch_layer: no pattern") end
    if not (scale > 0) then fail("put_hatch_layer: scale " .. scale .. " is not positive") end
    if #pl.pts < 3 then fail("put_hatch_layer: a boundary of " .. #pl.pts .. " points") end
    local pts = {}
    for k, p in ipairs(pl.pts) do
      local q = pl.pts[k % #pl.pts + 1]
      if math.abs(p.x - q.x) < 1e-9 and math.abs(p.y - q.y) < 1e-9 then
        fail("put_hatch_layer: boundary points " .. k .. " and the next are the same")
      end
      pts[#pts + 1] = { mx(base.x + p.x), base.y + p.y }
    end
    record({ type = "HATCH", layer = layer, pts = pts, closed = true })
  end)

  -- The balloon and its leader are notes beside the part: recorded, but not
  -- held to the part's outline.
  method("put_bm", "Ptnn", function(p, texts, sx, sy)
    for _, tag in ipairs({ "NAME", "ENAME", "SPEC", "REMARK" }) do
      if type(texts[tag]) ~= "string" or texts[tag] == "" then
        fail("put_bm: attribute " .. tag .. " is " .. tostring(texts[tag]))
      end
    end
    if not (sx > 0 and sy > 0) then fail("put_bm: scale " .. sx .. ", " .. sy) end
    record({ type = "BALLOON", layer = 3, pts = { { mx(p.x), p.y } }, note = true })
  end)
  method("put_leader", "PP", function(p1, p2)
    record({ type = "LEADER", layer = 3, pts = { { p1.x, p1.y }, { p2.x, p2.y } }, note = true })
  end)

  -- A draw-data figure: the file and the key must hold one; what it draws
  -- is the engine's business (its own tests), so only the call is kept.
  method("drawData", "sPsi", function(file, base, key, layer)
    if not (opts.draw_data and opts.draw_data(file, key)) then
      fail("drawData: no figure " .. key .. " in " .. file)
    end
    record({ type = "DATA " .. file .. " " .. key, layer = layer, pts = { { mx(base.x), base.y } } })
    return 1
  end)

  for _, name in ipairs(ALL_METHODS) do
    if not methods[name] then
      methods[name] = function()
        fail("the mock does not implement " .. name .. "; add it with its checks")
      end
    end
  end
  DrawMT.__index = function(_, key)
    local m = methods[key]
    if m then return m end
    local consts = { TAN30 = 0.577350269, ARC4RATIO = 0.414213562, ARC8RATIO = 0.198912375,
                     M_PI = math.pi, M_PI_2 = math.pi / 2, ["2PI"] = 2 * math.pi }
    if consts[key] then return consts[key] end
    if key == "ucs_org" or key == "ucs_zdir" or key == "ecs_org" then
      return new_point(0, 0, key == "ucs_zdir" and 1 or 0, 0)
    end
    return nil
  end

  function st.draw()
    return setmetatable({}, DrawMT)
  end

  -- Loads a part script into this state, as the drawer does before placing.
  function st.load(path)
    local chunk, err = loadfile(path)
    if not chunk then return nil, err end
    setfenv(chunk, env)
    local ok, e = pcall(chunk)
    if not ok then return nil, e end
    return true
  end

  return st
end

-- Points that bound an entity: vertices, circle extremes and points along
-- every arc of a polyline (bulge = tan(sweep / 4)).
function M.outline_points(e)
  local out = {}
  local function add(x, y) out[#out + 1] = { x, y } end
  if e.note then return out end
  if e.type == "CIRCLE" then
    local c, r = e.pts[1], e.r
    add(c[1] - r, c[2] - r); add(c[1] + r, c[2] + r)
    return out
  end
  local pts = e.pts
  for k, p in ipairs(pts) do
    add(p[1], p[2])
    local bulge = p[3] or 0
    local q = pts[k + 1] or (e.closed and pts[1])
    if bulge ~= 0 and q then
      local dx, dy = q[1] - p[1], q[2] - p[2]
      local chord = math.sqrt(dx * dx + dy * dy)
      local sweep = 4 * math.atan(bulge)
      local radius = chord / (2 * math.sin(math.abs(sweep) / 2))
      -- centre: from the chord's middle, along its normal
      local mxp, myp = (p[1] + q[1]) / 2, (p[2] + q[2]) / 2
      local s = (bulge > 0) and 1 or -1
      local d = math.sqrt(math.max(radius * radius - chord * chord / 4, 0))
      if math.abs(bulge) > 1 then d = -d end
      local cx, cy = mxp - s * d * dy / chord, myp + s * d * dx / chord
      local a0 = math.atan2(p[2] - cy, p[1] - cx)
      for j = 1, 63 do
        local a = a0 + sweep * j / 64
        add(cx + radius * math.cos(a), cy + radius * math.sin(a))
      end
    end
  end
  return out
end

return M
