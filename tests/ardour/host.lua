-- Ardour's side of tests/ardour/ardour-test.sh: one step for each run of ardour7-lua, on the
-- None (Dummy) backend at 48 kHz, with Kalmoro on a track named "Kalmoro".
--
--   create  DIR RESULTS FRAMES active|inactive [NAME=VALUE]...
--       a new session in DIR: a stereo track, FRAMES > 0 giving it a FRAMES-long stereo region
--       at 0, Kalmoro first in its chain; with "inactive" the processor is deactivated before
--       the values are set; then saved
--   reload  DIR RESULTS FRAMES [NAME=VALUE]...
--       loads DIR, checks the values; FRAMES > 0 bounces that many samples from 0 of the
--       track's whole chain to the sources "output%L.wav" and "output%R.wav" (32-bit float);
--       saves the snapshot "resaved"
--   presets DIR RESULTS
--       a new session in DIR; each factory preset, found through Ardour's preset lookup in the
--       first preset folder ($HOME/.vst3/presets/<vendor>/<plug-in>), loaded and checked
--
-- VALUE is the plain value Ardour shows and sets (a switch's position index: Mode 0 is Manual).
-- RESULTS gets one line for each value read, "FAIL: ..." for each check that failed, and
-- "done" last, so that the driver can tell a run that died from one that finished.

local kalmoro_uid = "6B616C6D6F726F2077686F2D77686F01"
local snapshot = "kalmoro"
local track_name = "Kalmoro"
local sample_rate = 48000
-- Ardour keeps each normalized value as a float and converts it to plain through the plug-in;
-- 1e-5 of the range is above that rounding and far below any difference a case sets.
local tolerance = 1e-5

-- The five factory presets (editor/Presets.cpp), normalized values; the others are defaults.
local factory_presets = {
  { label = "01 SWEEP", values = {} },
  { label = "02 PEDAL", values = { Blend = 1.0, Mode = 0.0 } },
  { label = "03 FAST", values = { Rate = 0.4, Depth = 0.2, Range = 1.0 } },
  { label = "04 RISE", values = { Blend = 0.9, Waveform = 0.5 } },
  { label = "05 FALL", values = { Depth = 0.6, Resonance = 0.7, Waveform = 1.0 } },
}
-- Rate and Centre are the logarithmic dials (params/Mini.h): plain = lower (upper / lower)^n.
local logarithmic = { Rate = true, Centre = true }

local step, dir, results_path = arg[1], arg[2], arg[3]
local results = assert(io.open(results_path, "w"))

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
-- plain range and default Ardour has from the plug-in.
local function parameters(proc)
  local plugin = proc:to_insert():plugin(0)
  local params = {}
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_input(i) then
      local _, d = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
      params[plugin:parameter_label(i)] = { index = i, lower = d[2].lower, upper = d[2].upper, default = d[2].normal }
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

local function add_track()
  -- Stereo in and out: the stereo plug-in takes both channels, and Ardour's stereo panner at its
  -- default (centre, full width) passes each to the stereo master at unity gain, where a mono
  -- track's panner would take 3 dB off each side. Faders stay at 0 dB.
  local track = Session:new_audio_track(2, 2, nil, 1, track_name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  assert(track, "no track")
  return track
end

local function add_kalmoro(track)
  local proc = ARDOUR.LuaAPI.new_plugin(Session, kalmoro_uid, ARDOUR.PluginType.VST3, "")
  assert(not proc:isnil(), "Ardour has no Kalmoro (is it in the scan cache?)")
  assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "Kalmoro does not fit the track")
  return proc
end

local function save(name)
  assert(Session:save_state(name, false, false, false, false, false) == 0, "the session was not saved")
end

local function create()
  local frames, state = tonumber(arg[4]), arg[5]
  assert(create_session(dir, snapshot, sample_rate), "no new session in " .. dir)
  local track = add_track()
  if frames > 0 then
    -- ardour-lua cannot import a file (that is the editor's job). Bouncing the empty track
    -- makes Ardour write a stereo region of the length wanted, as two mono float sources that
    -- the driver then fills with the input. A region fades in and out by default: not here.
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
  set_values(proc, params, settings(6))
  settle()
  save("")
end

local function reload()
  local frames = tonumber(arg[4])
  assert(load_session(dir, snapshot), "cannot load the session in " .. dir)
  local route = Session:route_by_name(track_name)
  assert(route, "the session has no track " .. track_name)
  local proc = route:nth_plugin(0)
  assert(not proc:isnil(), "the reloaded track has no plug-in")
  local _, params = parameters(proc)
  check_values(proc, params, "after the reload", settings(5))
  if frames > 0 then
    -- Ardour's export of the track: the region through everything up to and including the
    -- main outs (trim, Kalmoro, fader at 0 dB, panner), what the master bus gets. The plug-in
    -- reports no latency, so the first sample out is the region's first. (The session export,
    -- SimpleExport, freewheels the engine, and in ardour-lua 7.3 it corrupts the heap in about
    -- one run in four, plug-in or not; a bounce runs in this thread and has not crashed.)
    local track = route:to_track()
    local region = track:bounce_range(0, frames, ARDOUR.InterThreadInfo(), track:main_outs(), true, "output")
    assert(not region:isnil(), "the bounce through the track made no region")
  end
  save("resaved")
end

local function presets()
  assert(create_session(dir, snapshot, sample_rate), "no new session in " .. dir)
  local proc = add_kalmoro(add_track())
  local plugin, params = parameters(proc)
  for _, preset in ipairs(factory_presets) do
    local record = plugin:preset_by_label(preset.label)
    if not record then
      fail(preset.label .. ": Ardour does not find the preset")
    elseif not record.user then
      -- Ardour counts only its first preset folder, $HOME/.vst3/presets/..., as the user's.
      fail(preset.label .. ": found elsewhere than in $HOME/.vst3/presets")
    elseif not plugin:load_preset(record) then
      fail(preset.label .. ": Ardour does not load the preset")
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
      check_values(proc, params, preset.label, wanted)
    end
  end
end

local steps = { create = create, reload = reload, presets = presets }
assert(steps[step], "no step " .. tostring(step))()
report("done")
