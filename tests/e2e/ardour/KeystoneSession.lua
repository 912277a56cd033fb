-- Drives a headless Ardour 7 session with the plug-in, as a user would: the plug-in on a stereo
-- track, two parameters set and a third automated, a roll, save, close, reopen, the parameters read
-- back and a second roll. Every step prints one line "QVF <step> <values...>" (unbuffered), which the
-- test reads; the runner's exit status is not the verdict.
-- Usage: ardour7-lua KeystoneSession.lua <session folder>

io.stdout:setvbuf ("no")

local folder, name, pluginName, trackName = arg[1], "keystone", "PanoWrangler Keystone", "Keystone"
local width, rotation, pan = 0, 1, 2
local sampleRate = 48000
-- A roll covers half a second; the automation ramp lasts ten, so that a roll stopped late on a
-- loaded machine still ends on the ramp.
local rollSamples, rampSamples = sampleRate // 2, 10 * sampleRate

local function say (...)
	print ("QVF", ...)
end

local function value (processor, index)
	return string.format ("%.4f", ARDOUR.LuaAPI.get_processor_param (processor, index))
end

local function rotationControl (processor)
	return processor:to_automatable ():automation_control (
		Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, rotation), false)
end

-- Polls until done () holds, for at most about the given seconds (longer on a loaded machine, where
-- each poll takes longer); answers whether it held.
local function waitFor (seconds, done)
	local pollSeconds = 0.01

	for _ = 1, math.ceil (seconds / pollSeconds) do
		if done () then
			return true
		end

		sleep (pollSeconds)
	end

	return done ()
end

-- Rolls from the start until the transport has covered half a second, however long a loaded
-- machine takes to start it; answers where the transport stopped (0 when it never moved).
local function roll ()
	local transport = ARDOUR.TransportRequestSource.TRS_UI
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, transport)
	waitFor (60, function () return Session:transport_sample () == 0 and not Session:transport_rolling () end)
	Session:request_roll (transport)
	waitFor (120, function () return Session:transport_sample () >= rollSamples end)
	Session:request_stop (false, false, transport)
	waitFor (60, function () return not Session:transport_rolling () end)
	return Session:transport_sample ()
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")

if backend:isnil () then
	say ("engine", false)
	return
end

backend:set_device_name ("Sine Wave")
say ("engine", AudioEngine:start (false) == 0 and AudioEngine:running ())

local scanned = false

for p in ARDOUR.LuaAPI.list_plugins ():iter () do
	if p.type == ARDOUR.PluginType.VST3 and p.name == pluginName then
		scanned = true
	end
end

say ("scanned", scanned)

create_session (folder, name, sampleRate)
local track = Session:new_audio_track (2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, pluginName, ARDOUR.PluginType.VST3, "")
say ("created", not plugin:isnil ())

if plugin:isnil () then
	return
end

say ("added", track:add_processor_by_index (plugin, 0, nil, true))
say ("channels", plugin:to_insert ():input_streams ():n_audio (), plugin:to_insert ():output_streams ():n_audio ())

ARDOUR.LuaAPI.set_processor_param (plugin, width, 0.75)
ARDOUR.LuaAPI.set_processor_param (plugin, pan, 0.25)

local automation = rotationControl (plugin)
automation:alist ():add (Temporal.timepos_t (0), 0.2, false, true)
automation:alist ():add (Temporal.timepos_t (rampSamples), 0.8, false, true)
automation:set_automation_state (ARDOUR.AutoState.Play)
say ("automated", automation:alist ():size ())

say ("rolled", roll (), rollSamples)
say ("played", value (plugin, width), value (plugin, rotation), value (plugin, pan))
say ("saved", Session:save_state ("", false, false, false, false, false))

automation = nil
plugin = nil
track = nil
close_session ()
say ("closed")

load_session (folder, name)
local route = Session:route_by_name (trackName)
local reopened = route:nth_plugin (0)
say ("reopened", (not reopened:isnil ()) and reopened:display_name ())
say ("restored", value (reopened, width), value (reopened, pan))

automation = rotationControl (reopened)
say ("automation", automation:automation_state () == ARDOUR.AutoState.Play, automation:alist ():size ())

say ("rolled-again", roll (), rollSamples)
say ("played-again", value (reopened, width), value (reopened, rotation), value (reopened, pan))

automation = nil
reopened = nil
route = nil
close_session ()
say ("done")
