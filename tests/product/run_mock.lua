-- Checks the product data of the five coupling commands without the CAD
-- host: the specification JSON against the size tables and scripts, and every
-- script's draw function for every table row, view state, mirror state, bolt
-- and centre-line option and a set of bore choices, through the mock drawing
-- API (mock_api.lua).
--
--   lua5.1 tests/product/run_mock.lua [SOURCE_ROOT]
--
-- Exits 0 when everything holds, 1 with one line per fault otherwise.

local root = arg[1]
if not root then
  local here = (arg[0] or ""):match("^(.*)/[^/]*$") or "."
  root = here .. "/../.."
end
local product = root .. "/product"
local mock = dofile(root .. "/tests/product/mock_api.lua")

local faults = {}
local function fault(fmt, ...)
  faults[#faults + 1] = string.format(fmt, ...)
end

local function read_file(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local t = f:read("*a")
  f:close()
  return t
end

-- JSON ----------------------------------------------------------------------

local function json_decode(text)
  local pos = 1
  local function err(msg) error(string.format("JSON offset %d: %s", pos, msg), 0) end
  local function ws() pos = text:find("[^ \t\r\n]", pos) or #text + 1 end
  local value
  local function str()
    local out = {}
    pos = pos + 1
    while true do
      local c = text:sub(pos, pos)
      if c == "" then err("unterminated string") end
      if c == '"' then pos = pos + 1; break end
      if c == "\\" then
        local e = text:sub(pos + 1, pos + 1)
        local map = { ['"'] = '"', ["\\"] = "\\", ["/"] = "/", b = "\b", f = "\f", n = "\n", r = "\r", t = "\t" }
        if map[e] then out[#out + 1] = map[e]; pos = pos + 2
        else err("unsupported escape \\" .. e) end
      else
        out[#out + 1] = c; pos = pos + 1
      end
    end
    return table.concat(out)
  end
  function value()
    ws()
    local c = text:sub(pos, pos)
    if c == "{" then
      local obj = {}
      pos = pos + 1; ws()
      if text:sub(pos, pos) == "}" then pos = pos + 1; return obj end
      while true do
        ws()
        if text:sub(pos, pos) ~= '"' then err("key expected") end
        local k = str(); ws()
        if text:sub(pos, pos) ~= ":" then err("':' expected") end
        pos = pos + 1
        obj[k] = value(); ws()
        local d = text:sub(pos, pos); pos = pos + 1
        if d == "}" then return obj end
        if d ~= "," then err("',' or '}' expected") end
      end
    elseif c == "[" then
      local arr = {}
      pos = pos + 1; ws()
      if text:sub(pos, pos) == "]" then pos = pos + 1; return arr end
      while true do
        arr[#arr + 1] = value(); ws()
        local d = text:sub(pos, pos); pos = pos + 1
        if d == "]" then return arr end
        if d ~= "," then err("',' or ']' expected") end
      end
    elseif c == '"' then
      return str()
    elseif text:find("^true", pos) then pos = pos + 4; return true
    elseif text:find("^false", pos) then pos = pos + 5; return false
    elseif text:find("^null", pos) then pos = pos + 4; return nil
    else
      local num = text:match("^-?%d+%.?%d*[eE]?[-+]?%d*", pos)
      if not num or num == "" then err("unexpected '" .. c .. "'") end
      pos = pos + #num
      return tonumber(num)
    end
  end
  local v = value()
  ws()
  if pos <= #text then err("text after the value") end
  return v
end

-- Size table sources ----------------------------------------------------------

local function read_table(path)
  local text = read_file(path)
  if not text then return nil, "cannot read " .. path end
  local t = { rows = {} }
  local n = 0
  for line in (text .. "\n"):gmatch("([^\n]*)\n") do
    n = n + 1
    line = line:gsub("\r$", "")
    for i = 1, #line do
      if line:sub(i, i) == "#" and (i == 1 or line:sub(i - 1, i - 1):match("[ \t]")) then
        line = line:sub(1, i - 1); break
      end
    end
    local word, rest = line:match("^%s*(%S+)%s*(.-)%s*$")
    if word == "kind" or word == "columns" or word == "header" then
      t[word] = tonumber(rest)
    elseif word == "text1" or word == "text2" then
      t[word] = rest
    elseif word then
      local fields = {}
      for f in line:gmatch("[^%s,]+") do fields[#fields + 1] = f end
      local row = { label = fields[1], values = {} }
      for k = 2, #fields do
        local v = tonumber(fields[k])
        if not v then return nil, string.format("%s:%d: '%s' is not a number", path, n, fields[k]) end
        row.values[#row.values + 1] = v
      end
      t.rows[#t.rows + 1] = row
    end
  end
  return t
end

-- Helpers -----------------------------------------------------------------------

local function basename(winpath)
  return winpath:match("([^\\/]+)$")
end

-- View states of a DRAWTYPE: one per [view, 0] pair, three with a sub-state.
local function view_count(drawtype)
  local n = 0
  local pairs_ = { drawtype.default or { 0, 0 } }
  for _, p in ipairs(drawtype.list or {}) do pairs_[#pairs_ + 1] = p end
  for _, p in ipairs(pairs_) do
    n = n + ((p[2] >= 1 and p[2] <= 3) and 3 or 1)
  end
  return n
end

local EPS = 1e-6

-- The box a view must stay inside: the front view from the left end face to
-- the right one, an end view inside the outer circle.
local function envelope(view, D, L, mirror)
  local R = D / 2
  if view == 0 then
    -- the shaft ends leave the hubs for half the outer diameter, and their
    -- break lines swing an eighth of the shaft's diameter past that
    local S = D / 2 + D / 8
    if mirror then return -L - S, S, -R, R end
    return -S, L + S, -R, R
  end
  return -R, R, -R, R
end

local function check_geometry(where, st, view, row, mirror)
  local D, L = row.values[1], row.values[2]
  local x0, x1, y0, y1 = envelope(view, D, L, mirror)
  -- the part itself, which its axis must cross from end to end
  local px0, px1 = -D / 2, D / 2
  if view == 0 then
    px0, px1 = mirror and -L or 0, mirror and 0 or L
  end
  local counts = { [-1] = 0, [0] = 0, [1] = 0, [2] = 0, [3] = 0 }
  local axis = false
  for _, e in ipairs(st.entities) do
    counts[e.layer] = counts[e.layer] + 1
    if e.layer == 0 and e.type == "LINE" then
      -- centre lines of couplings run along or across the axis
      local a, b = e.pts[1], e.pts[2]
      if math.abs(a[1] - b[1]) > EPS and math.abs(a[2] - b[2]) > EPS then
        fault("%s: slanted centre line from (%.4g, %.4g) to (%.4g, %.4g)", where, a[1], a[2], b[1], b[2])
      end
      if math.abs(a[2]) < EPS and math.abs(b[2]) < EPS
         and math.min(a[1], b[1]) <= px0 + EPS and math.max(a[1], b[1]) >= px1 - EPS then
        axis = true
      end
    end
    if e.type ~= "TEXT" then
      local slack = EPS * (1 + D + L)
      if e.layer == 0 then slack = slack + mock.CENTRE_EXTENSION end
      for _, p in ipairs(mock.outline_points(e)) do
        local x, y = p[1], p[2]
        if x ~= x or y ~= y or math.abs(x) == math.huge or math.abs(y) == math.huge then
          fault("%s: %s with a coordinate that is not a number", where, e.type)
          break
        end
        if x < x0 - slack or x > x1 + slack or y < y0 - slack or y > y1 + slack then
          fault("%s: %s on layer kind %d reaches (%.4g, %.4g), outside x %.4g..%.4g, y %.4g..%.4g",
                where, e.type, e.layer, x, y, x0, x1, y0, y1)
          break
        end
      end
    end
  end
  if counts[0] > 0 and not axis then
    fault("%s: no centre line across the whole part", where)
  end
  return counts
end

-- Hidden bore lines at +-d/2 running along the axis; in a half section the
-- lower ones are the cut's edges.
local function has_bore_line(st, d)
  local up, down = false, false
  local section = false
  for _, e in ipairs(st.entities) do
    if e.type == "HATCH" then section = true end
  end
  for _, e in ipairs(st.entities) do
    if e.type == "LINE" and (e.layer == 2 or (section and e.layer == -1 and e.pts[1][2] < 0)) then
      local a, b = e.pts[1], e.pts[2]
      if math.abs(a[2] - b[2]) < EPS and math.abs(a[1] - b[1]) > EPS then
        if math.abs(a[2] - d / 2) < 1e-6 then up = true end
        if math.abs(a[2] + d / 2) < 1e-6 then down = true end
      end
    end
  end
  return up and down
end

-- What a run drew, as text: equal texts mean equal drawings.
local function signature(st)
  local parts = {}
  for _, e in ipairs(st.entities) do
    local t = { e.type, e.layer, e.r or "" }
    for _, p in ipairs(e.pts) do
      t[#t + 1] = string.format("%.6f,%.6f,%.6f", p[1], p[2], p[3] or 0)
    end
    parts[#parts + 1] = table.concat(t, " ")
  end
  return table.concat(parts, "\n")
end

-- An error message with the script line that led to it.
local function where_in_script(e)
  local tb = debug.traceback("", 2)
  local at = tb:match("\n%s*([^\n]*product/scripts/[^\n]*)")
  if at then
    return tostring(e) .. " [at " .. at .. "]"
  end
  return tostring(e)
end

local function clamp(v, lo, hi)
  if v == nil or v <= 0 or v < lo then v = lo end
  if v > hi then v = hi end
  return v
end

-- Draw-data files of the product, read once: whether a file (relative to the
-- install folder, which holds product/qixwyn) has a figure under a key.
local draw_data_files = {}
local function has_figure(file, key)
  local path = product .. "/" .. file:gsub("\\", "/")
  if draw_data_files[path] == nil then
    local text = read_file(path)
    local okd, doc = false, nil
    if text then
      -- comment lines, which the plug-in's reader allows, are left out here
      okd, doc = pcall(json_decode, (text:gsub("%s*//[^\n]*", "")))
    end
    draw_data_files[path] = okd and type(doc) == "table" and doc or false
  end
  local doc = draw_data_files[path]
  return doc and type(doc[key]) == "table" and #doc[key] > 0
end

-- The run ----------------------------------------------------------------------------

local COMMANDS = { "QIXWYNH", "QIXWYNJ", "QIXWYND", "QIXWYNO", "QIXWYNR" }
local RIGHT_RANGE = { QIXWYND = { 42, 43 } } -- 1-based positions of values 41, 42

local spec_text = read_file(product .. "/qixwyn/qixwyn.json")
if not spec_text then
  print("cannot read product/qixwyn/qixwyn.json")
  os.exit(1)
end
local ok, spec = pcall(json_decode, spec_text)
if not ok then
  print("qixwyn.json: " .. spec)
  os.exit(1)
end

local runs = 0
for _, cmd in ipairs(COMMANDS) do
  local s = spec[cmd]
  if type(s) ~= "table" then
    fault("%s: no section in qixwyn.json", cmd)
  else
    local tname = basename(s.DAX or "")
    local tab, terr = read_table(product .. "/tables/" .. tname .. ".daxsrc")
    if not tab then
      fault("%s: table %s: %s", cmd, tostring(s.DAX), terr)
    end
    local script = s.SCRIPT or {}
    local spath = product .. "/scripts/" .. (basename(script.file or "") or "")
    local need = { script.func, script.model_func, s.SLIDE and s.SLIDE.func }
    for _, f in ipairs(need) do
      if type(f) ~= "string" or f == "" then fault("%s: a script function name is missing", cmd) end
    end
    if tab then
      local rr = RIGHT_RANGE[cmd]
      local minCols = rr and 43 or 5
      -- the table itself
      if #tab.rows < 6 then fault("%s: %d sizes, at least 6 expected", cmd, #tab.rows) end
      if (tab.columns or 0) < minCols then fault("%s: %s columns, at least %d needed", cmd, tostring(tab.columns), minCols) end
      for i, row in ipairs(tab.rows) do
        local v = row.values
        if #v ~= tab.columns then fault("%s row %d: %d values, %d columns declared", cmd, i - 1, #v, tab.columns) end
        if #row.label > 10 then fault("%s row %d: label %s longer than 10 bytes", cmd, i - 1, row.label) end
        if not (v[4] > 0 and v[4] <= v[5] and v[5] < v[1]) then fault("%s row %s: bore range %g..%g does not fit D %g", cmd, row.label, v[4], v[5], v[1]) end
        if rr and not (v[rr[1]] > 0 and v[rr[1]] <= v[rr[2]] and v[rr[2]] < v[1]) then
          fault("%s row %s: right bore range %g..%g does not fit D %g", cmd, row.label, v[rr[1]], v[rr[2]], v[1])
        end
        if i > 1 and v[1] <= tab.rows[i - 1].values[1] then fault("%s row %s: sizes not in ascending order", cmd, row.label) end
      end
      -- the specification against the table
      local dd = s.DEFAULT_DIA or {}
      local nrows = #tab.rows
      if not (dd.daxidx and dd.daxidx >= 0 and dd.daxidx < nrows) then fault("%s: DEFAULT_DIA daxidx %s outside the table", cmd, tostring(dd.daxidx)) end
      if not (dd.listidx and dd.listidx >= 0 and dd.listidx < nrows) then fault("%s: DEFAULT_DIA listidx %s outside the table", cmd, tostring(dd.listidx)) end
      if dd.subdata_idx and (dd.subdata_idx < -1 or dd.subdata_idx >= tab.columns) then fault("%s: subdata_idx outside the row", cmd) end
      local drow = dd.daxidx and tab.rows[dd.daxidx + 1]
      if drow then
        if dd.title ~= drow.label then fault("%s: DEFAULT_DIA title %s is not the label %s of row %d", cmd, tostring(dd.title), drow.label, dd.daxidx) end
        local v = drow.values
        if clamp(dd.l, v[4], v[5]) ~= dd.l then fault("%s: default left bore %s outside %g..%g", cmd, tostring(dd.l), v[4], v[5]) end
        local lo, hi = v[4], v[5]
        if rr then lo, hi = v[rr[1]], v[rr[2]] end
        if clamp(dd.r, lo, hi) ~= dd.r then fault("%s: default right bore %s outside %g..%g", cmd, tostring(dd.r), lo, hi) end
      end
      local dv = s.DATAVIEW or {}
      if not dv.slide or dv.slide == "" then fault("%s: DATAVIEW slide is empty", cmd) end
      if #(dv.dax or {}) ~= #(dv.col or {}) or #(dv.dax or {}) == 0 then fault("%s: DATAVIEW dax and col differ in length", cmd) end
      for _, k in ipairs(dv.dax or {}) do
        if k < 0 or k >= tab.columns then fault("%s: DATAVIEW shows value %d outside the row", cmd, k) end
      end
      if not (s.DIALOG and s.DIALOG.layout and s.DIALOG.config) then
        fault("%s: DIALOG layout or config missing", cmd)
      else
        for _, f in ipairs({ s.DIALOG.layout, s.DIALOG.config }) do
          if not read_file(product .. "/" .. f:gsub("\\", "/")) then fault("%s: dialog file %s not in product/", cmd, f) end
        end
      end

      -- the script, in a state of its own for every run, as every command
      -- gets a fresh Lua state
      local nviews = view_count(s.DRAWTYPE or {})
      local function run(row, view, opts, bores)
        local st = mock.new_state({ mirror = opts.mirror, centre = opts.centre,
                                    polyline = opts.polyline, spec_dir = product .. "/scripts",
                                    draw_data = has_figure })
        local okl, lerr = st.load(spath)
        if not okl then
          fault("%s: script %s does not load: %s", cmd, spath, tostring(lerr))
          return nil
        end
        st.env.PdvVal = { bolt = opts.bolt, shaft = math.floor(row.values[1]), insideL = bores[1],
                          insideR = bores[2], opt_bmfg = view == 0 and 1 or 0, opt_ang = 0,
                          model = "Coupling", code = row.label }
        local fn = st.env[script.func]
        if type(fn) ~= "function" then
          fault("%s: %s is not defined by %s", cmd, tostring(script.func), spath)
          return nil
        end
        local okc, cerr = xpcall(function() return fn(view, st.draw(), mock.new_dax(row.values)) end,
                                 where_in_script)
        runs = runs + 1
        if not okc then
          fault("%s %s view %d: %s", cmd, row.label, view, tostring(cerr))
          return nil
        end
        for _, e in ipairs(st.errors) do fault("%s: %s", cmd, e) end
        return st
      end

      for _, row in ipairs(tab.rows) do
        local v = row.values
        local rlo, rhi = v[4], v[5]
        if rr then rlo, rhi = v[rr[1]], v[rr[2]] end
        -- bore choices: none, both ends of the ranges, out of range
        local boreCases = {
          { nil, nil }, { 0, 0 }, { v[4], rlo }, { v[5], rhi }, { v[5] + 100, rlo - 1 },
          { (v[4] + v[5]) / 2, (rlo + rhi) / 2 },
        }
        for view = 0, nviews - 1 do
          for _, mirror in ipairs({ false, true }) do
            for _, centre in ipairs({ true, false }) do
              local sizes = {}
              for _, bolt in ipairs({ 0, 1 }) do
                for bi, bores in ipairs(boreCases) do
                  local opts = { mirror = mirror, centre = centre, bolt = bolt, polyline = (bi % 2 == 0) }
                  local where = string.format("%s %s view %d%s%s bolt %d bores %s/%s", cmd, row.label, view,
                                              mirror and " mirrored" or "", centre and "" or " no-centre",
                                              bolt, tostring(bores[1]), tostring(bores[2]))
                  local st = run(row, view, opts, bores)
                  if st then
                    local counts = check_geometry(where, st, view, row, mirror)
                    if counts[-1] == 0 then fault("%s: no outline", where) end
                    if counts[2] == 0 then fault("%s: no hidden lines", where) end
                    if centre and counts[0] == 0 then fault("%s: no centre lines", where) end
                    if not centre and counts[0] > 0 then fault("%s: centre-layer entities with centre lines off", where) end
                    local dl, dr = clamp(bores[1], v[4], v[5]), clamp(bores[2], rlo, rhi)
                    if view == 0 and not mirror then
                      if not has_bore_line(st, dl) then fault("%s: no hidden left bore line at d = %g", where, dl) end
                      if not has_bore_line(st, dr) then fault("%s: no hidden right bore line at d = %g", where, dr) end
                    end
                    sizes[bolt] = signature(st)
                  end
                end
              end
              if sizes[0] and sizes[0] == sizes[1] then
                fault("%s %s view %d: the bolt option changes nothing", cmd, row.label, view)
              end
            end
          end
        end
      end

      -- model text and slide names, as the specification dialog asks them
      local row = tab.rows[1]
      local st = mock.new_state({ spec_dir = product .. "/scripts" })
      if st.load(spath) then
        st.env.PdvVal = { bolt = 1, shaft = 2, insideL = 6.35, insideR = 8, opt_bmfg = 1, opt_ang = 0,
                          model = "Coupling", code = " " .. row.label .. " " }
        local mf, sf = st.env[script.model_func], st.env[s.SLIDE and s.SLIDE.func or ""]
        if type(mf) == "function" then
          local okm, text = pcall(mf, 0, st.draw())
          local want = row.label .. "-6.35-8"
          if not okm or text ~= want then fault("%s: model text %s, expected %s", cmd, tostring(text), want) end
        else
          fault("%s: model function %s missing", cmd, tostring(script.model_func))
        end
        if type(sf) == "function" then
          local seen = {}
          for view = 0, nviews - 1 do
            local oks, name = pcall(sf, view, st.draw())
            if not oks or type(name) ~= "string" or name == "" or #name > 31 then
              fault("%s: slide name for view %d is %s", cmd, view, tostring(name))
            elseif seen[name] then
              fault("%s: views %d and %d share the slide %s", cmd, seen[name], view, name)
            else
              seen[name] = view
            end
          end
        else
          fault("%s: slide function missing", cmd)
        end
        -- the scripts keep their helpers in QWC and define only their functions
        for k in pairs(st.env) do
          local known = k == "QWC" or k == "PdvVal" or k == "Point" or k == "PolyLine" or k == "Values"
                        or k == "PdvDax" or k:match("^QIXWYN%u_%u%l+$")
          if not known then fault("%s: the scripts leave a stray global %s", cmd, k) end
        end
      end
    end
  end
end

if #faults > 0 then
  local shown = math.min(#faults, 60)
  for i = 1, shown do print(faults[i]) end
  if #faults > shown then print(string.format("... and %d more", #faults - shown)) end
  print(string.format("FAILED: %d faults in %d script runs", #faults, runs))
  os.exit(1)
end
print(string.format("ok: %d script runs of %d commands", runs, #COMMANDS))
