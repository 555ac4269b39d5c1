-- Ardour's side of tests/ardour/ardour-test.sh: one step for each run of ardour7-lua, on the
-- None (Dummy) backend at 48 kHz, with one of the plug-ins below on a track named "Kalmoro".
--
--   create  PLUGIN DIR RESULTS FRAMES active|inactive [NAME=VALUE]...
--       a new session in DIR: a track of the plug-in's channels, FRAMES > 0 giving it a
--       FRAMES-long region at 0, the plug-in first in its chain; with "inactive" the processor
--       is deactivated before the values are set; then saved
--   reload  PLUGIN DIR RESULTS FRAMES [NAME=VALUE]...
--       loads DIR, checks the values; FRAMES > 0 bounces that many samples from 0 of the
--       track's whole chain to the region "output" (see bounce); saves the snapshot "resaved"
--   bypass  PLUGIN DIR RESULTS FRAMES on|off [NAME=VALUE]...
--       loads DIR, checks the values and that Ardour's bypass of the plug-in is the other way;
--       switches it on or off as the bypass button in Ardour's processor box does, and checks
--       what Ardour and the plug-in's bypass parameter then show; FRAMES > 0 bounces to the
--       region "bypass-on" or "bypass-off"; saves the session, for the next run to load
--   presets PLUGIN DIR RESULTS
--       a new session in DIR; each factory preset, found through Ardour's preset lookup where
--       the plug-in's format keeps it, loaded and checked
--
-- VALUE is the plain value Ardour shows and sets (a switch's position index: Mode 0 is Manual).
-- RESULTS gets one line for each value read, "FAIL: ..." for each check that failed, and
-- "done" last, so that the driver can tell a run that died from one that finished.

-- The plug-ins, by the names the driver gives: how Ardour finds each, the channels of its track,
-- and its bypass parameter with the value that means bypassed. VST 3's Bypass is 1 when
-- bypassed; LV2's enabled port (lv2:designation lv2:enabled) is its inverse, 0 when bypassed.
-- A VST 3 preset is named after its file, the title with its double space as one
-- (tools/presets); an LV2 one by its rdfs:label, the title. Ardour counts only its first VST 3
-- preset folder as the user's, and the presets in an LV2 bundle as factory presets.
local vst3_label = function(title) return (title:gsub("  ", " ")) end
local lv2_label = function(title) return title end
local plugins = {
  vst3 = {
    type = ARDOUR.PluginType.VST3, id = "6B616C6D6F726F2077686F2D77686F01", channels = 2,
    bypass = "Bypass", bypassed = 1, preset_label = vst3_label, user_presets = true,
  },
  lv2 = {
    type = ARDOUR.PluginType.LV2, id = "http://kalmoro-dsp.example/lv2/kalmoro", channels = 2,
    bypass = "Enabled", bypassed = 0, preset_label = lv2_label, user_presets = false,
  },
  ["lv2-mono"] = {
    type = ARDOUR.PluginType.LV2, id = "http://kalmoro-dsp.example/lv2/kalmoro-mono", channels = 1,
    bypass = "Enabled", bypassed = 0, preset_label = lv2_label, user_presets = false,
  },
}
local snapshot = "kalmoro"
local track_name = "Kalmoro"
local sample_rate = 48000
-- Ardour keeps each normalized value as a float and converts it to plain through the plug-in;
-- 1e-5 of the range is above that rounding and far below any difference a case sets.
local tolerance = 1e-5

-- The five factory presets (editor/Presets.cpp), normalized values; the others are defaults.
local factory_presets = {
  { title = "01  SWEEP", values = {} },
  { title = "02  PEDAL", values = { Blend = 1.0, Mode = 0.0 } },
  { title = "03  FAST", values = { Rate = 0.4, Depth = 0.2, Range = 1.0 } },
  { title = "04  RISE", values = { Blend = 0.9, Waveform = 0.5 } },
  { title = "05  FALL", values = { Depth = 0.6, Resonance = 0.7, Waveform = 1.0 } },
}
-- Rate and Centre are the logarithmic dials (params/Mini.h): plain = lower (upper / lower)^n.
local logarithmic = { Rate = true, Centre = true }

local step, plugin_name, dir, results_path = arg[1], arg[2], arg[3], arg[4]
local results = assert(io.open(results_path, "w"))
local kalmoro = plugins[plugin_name] or error("no plug-in " .. tostring(plugin_name))

local function report(line)
  results:write(line, "\n")
  results:flush()
end

local function fail(what)
  report("FAIL: " .. what)
end

-- A few process cycles of the running engine: values set on an active plug-in reach its
-- processor in the next one, and a deactivation takes effect in one.
local function settle()
  assert(ARDOUR.LuaAPI.wait_for_process_callback(4, 5000), "the engine does not run")
end

-- NAME=VALUE arguments from position `first` on, in order.
local function settings(first)
  local list = {}
  for i = first, #arg do
    local name, value = arg[i]:match("^([^=]+)=(.+)$")
    assert(name and tonumber(value), "not NAME=number: " .. arg[i])
    list[#list + 1] = { name = name, value = tonumber(value) }
  end
  return list
end

-- The plug-in's input parameters by name, with the index Ardour's Lua calls take and the
-- plain range and default Ardour has from the plug-in. set_processor_param and
-- get_processor_param count control parameters only (Plugin::nth_parameter), while labels and
-- descriptors go by port: the same for VST 3, but LV2's audio ports are ports too (and the mono
-- plug-in's audio input port is named "Input", as the gain before the filter is).
local function parameters(proc)
  local plugin = proc:to_insert():plugin(0)
  local params = {}
  for n = 0, plugin:parameter_count() - 1 do
    local port, found = plugin:nth_parameter(n, false)
    if not found[2] then
      break
    end
    if plugin:parameter_is_input(port) then
      local _, d = plugin:get_parameter_descriptor(port, ARDOUR.ParameterDescriptor())
      local p = d[2]
      params[plugin:parameter_label(port)] = { index = n, lower = p.lower, upper = p.upper, default = p.normal }
    end
  end
  return plugin, params
end

local function parameter(params, name)
  return params[name] or error("Kalmoro has no parameter " .. name .. " in Ardour")
end

local function set_values(proc, params, list)
  for _, s in ipairs(list) do
    assert(ARDOUR.LuaAPI.set_processor_param(proc, parameter(params, s.name).index, s.value),
           "Ardour refuses " .. s.name .. "=" .. s.value)
  end
end

local function check_values(proc, params, case, list)
  for _, want in ipairs(list) do
    local p = parameter(params, want.name)
    local got = ARDOUR.LuaAPI.get_processor_param(proc, p.index, true)
    report(string.format("value %s %s %.9g", case, want.name, got))
    if math.abs(got - want.value) > tolerance * (p.upper - p.lower) then
      fail(string.format("%s is %.9g, expected %.9g (%s)", want.name, got, want.value, case))
    end
  end
end

-- Checks Ardour's bypass of the plug-in, as its bypass button shows it, and the plug-in's bypass
-- parameter against `on`.
local function check_bypass(proc, params, on, case)
  if proc:to_insert():enabled() == on then
    fail(string.format("Ardour shows its bypass %s, expected %s (%s)", on and "off" or "on", on and "on" or "off",
                       case))
  end
  local value = on and kalmoro.bypassed or 1 - kalmoro.bypassed
  check_values(proc, params, case, { { name = kalmoro.bypass, value = value } })
end

local function add_track()
  -- As many ins and outs as the plug-in has. A stereo track's panner at its default (centre,
  -- full width) passes each channel to the stereo master at unity gain, where a mono track
  -- with two outputs would have its panner take 3 dB off each side; a mono track with one
  -- output has no panner. Faders stay at 0 dB.
  local channels = kalmoro.channels
  local track = Session:new_audio_track(channels, channels, nil, 1, track_name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  assert(track, "no track")
  return track
end

local function add_kalmoro(track)
  local proc = ARDOUR.LuaAPI.new_plugin(Session, kalmoro.id, kalmoro.type, "")
  assert(not proc:isnil(), "Ardour has no " .. kalmoro.id .. " (a VST 3 must be in the scan cache)")
  assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "Kalmoro does not fit the track")
  return proc
end

local function save(name)
  assert(Session:save_state(name, false, false, false, false, false) == 0, "the session was not saved")
end

local function create()
  local frames, state = tonumber(arg[5]), arg[6]
  assert(create_session(dir, snapshot, sample_rate), "no new session in " .. dir)
  local track = add_track()
  if frames > 0 then
    -- ardour-lua cannot import a file (that is the editor's job). Bouncing the empty track
    -- makes Ardour write a region of the length wanted, as one mono float source for each
    -- channel, that the driver then fills with the input. A region fades in and out by
    -- default: not here.
    local region = track:bounce_range(0, frames, ARDOUR.InterThreadInfo(), ARDOUR.LuaAPI.nil_proc(), false, "input")
    assert(not region:isnil(), "the bounce made no region")
    track:playlist():add_region(region, Temporal.timepos_t(0), 1, false, 0, 0, false)
    for r in track:playlist():region_list():iter() do
      r:to_audioregion():set_fade_in_active(false)
      r:to_audioregion():set_fade_out_active(false)
    end
  end
  local proc = add_kalmoro(track)
  local _, params = parameters(proc)
  settle()
  if state == "inactive" then
    proc:deactivate()
    settle()
  end
  set_values(proc, params, settings(7))
  settle()
  save("")
end

-- The saved session in DIR, its track and the plug-in on it, with the values checked against
-- the NAME=VALUE arguments from position `first` on.
local function load_kalmoro(first)
  assert(load_session(dir, snapshot), "cannot load the session in " .. dir)
  local route = Session:route_by_name(track_name)
  assert(route, "the session has no track " .. track_name)
  local proc = route:nth_plugin(0)
  assert(not proc:isnil(), "the reloaded track has no plug-in")
  local _, params = parameters(proc)
  check_values(proc, params, "after the reload", settings(first))
  return route, proc, params
end

-- Ardour's export of the track: `frames` samples (none if 0) of the region through everything
-- up to and including the main outs (trim, the plug-in, fader at 0 dB, panner), what the master
-- bus gets, to the sources "<name>%L.wav" and "<name>%R.wav" of a stereo track, "<name>.wav" of
-- a mono one (32-bit float). The plug-in reports no latency, so the first sample out is the
-- region's first. (The session export, SimpleExport, freewheels the engine, and in ardour-lua
-- 7.3 it corrupts the heap in about one run in four, plug-in or not; a bounce runs in this
-- thread and has not crashed.)
local function bounce(route, frames, name)
  if frames > 0 then
    local track = route:to_track()
    local region = track:bounce_range(0, frames, ARDOUR.InterThreadInfo(), track:main_outs(), true, name)
    assert(not region:isnil(), "the bounce through the track made no region")
  end
end

local function reload()
  local route = load_kalmoro(6)
  bounce(route, tonumber(arg[5]), "output")
  save("resaved")
end

-- Ardour's bypass button (ProcessorBox) calls PluginInsert::enable: for a plug-in with a bypass
-- parameter (VST 3's kIsBypass, LV2's enabled port) it sets that parameter and leaves the
-- processor running, so the plug-in bypasses itself; only a plug-in without one is deactivated.
local function bypass()
  local frames, on = tonumber(arg[5]), arg[6] == "on"
  local route, proc, params = load_kalmoro(7)
  check_bypass(proc, params, not on, "after the reload")
  proc:to_insert():enable(not on)
  settle()
  check_bypass(proc, params, on, "bypass " .. arg[6])
  if not proc:active() then
    fail("Ardour's bypass deactivated the processor instead of setting " .. kalmoro.bypass)
  end
  bounce(route, frames, "bypass-" .. arg[6])
  save("")
end

local function presets()
  assert(create_session(dir, snapshot, sample_rate), "no new session in " .. dir)
  local proc = add_kalmoro(add_track())
  local plugin, params = parameters(proc)
  for _, preset in ipairs(factory_presets) do
    local label = kalmoro.preset_label(preset.title)
    local record = plugin:preset_by_label(label)
    if not record then
      fail(label .. ": Ardour does not find the preset")
    elseif record.user and not kalmoro.user_presets then
      fail(label .. ": a user preset, not the bundle's")
    elseif kalmoro.user_presets and not record.user then
      -- Ardour counts only its first preset folder, $HOME/.vst3/presets/..., as the user's.
      fail(label .. ": found elsewhere than in $HOME/.vst3/presets")
    elseif not plugin:load_preset(record) then
      fail(label .. ": Ardour does not load the preset")
    else
      local wanted = {}
      for name, p in pairs(params) do
        local n = preset.values[name]
        local plain = p.default
        if n and logarithmic[name] then
          plain = p.lower * (p.upper / p.lower) ^ n
        elseif n then
          plain = p.lower + (p.upper - p.lower) * n
        end
        wanted[#wanted + 1] = { name = name, value = plain }
      end
      table.sort(wanted, function(a, b) return params[a.name].index < params[b.name].index end)
      check_values(proc, params, label, wanted)
    end
  end
end

local steps = { create = create, reload = reload, bypass = bypass, presets = presets }
assert(steps[step], "no step " .. tostring(step))()
report("done")
