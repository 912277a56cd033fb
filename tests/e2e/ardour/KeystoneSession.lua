-- Drives a headless Ardour 7 session with the plug-in, as a user would: the plug-in on a stereo
-- track, two parameters set and a third automated, a roll, save, close, reopen, the parameters read
-- back and a second roll. Every step prints one line "QVF <step> <values...>" (unbuffered), which the
-- test reads; the runner's exit status is not the verdict.
-- Usage: ardour7-lua KeystoneSession.lua <session folder>

io.stdout:setvbuf ("no")

local folder, name, pluginName, trackName = arg[1], "keystone", "PanoWrangler Keystone", "Keystone"
local width, rotation, pan = 0, 1, 2
local sampleRate = 48000
-- A roll covers half a second; the automation ramp lasts ten, so that the rotation a roll ends on
-- tells where it stopped.
local rollSamples, rampSamples = sampleRate // 2, 10 * sampleRate
local cycleSamples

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

-- Seconds on a clock that only moves forward.
local function now ()
	return ARDOUR.LuaAPI.monotonic_time () / 1e6
end

-- Polls until done () holds or the given seconds have passed on the clock; answers whether it held.
local function waitFor (seconds, done)
	local deadline = now () + seconds

	while not done () do
		if now () > deadline then
			return done ()
		end

		sleep (0.01)
	end

	return true
end

-- What each step of a roll is given: on an idle machine each takes well under a second.
local locateSeconds, coverSeconds, stopSeconds = 20, 40, 20

-- Rolls from the start until the transport has covered half a second and stopped; answers where
-- it stopped, or nil and which step did not finish in its time with where the transport was.
local function roll ()
	local transport = ARDOUR.TransportRequestSource.TRS_UI
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, transport)

	if not waitFor (locateSeconds, function () return Session:transport_sample () == 0 and not Session:transport_rolling () end) then
		return nil, "locate"
	end

	Session:request_roll (transport)

	if not waitFor (coverSeconds, function () return Session:transport_sample () >= rollSamples end) then
		return nil, "cover"
	end

	Session:request_stop (false, false, transport)

	if not waitFor (stopSeconds, function () return not Session:transport_rolling () end) then
		return nil, "stop"
	end

	return Session:transport_sample ()
end

-- Says where a roll stopped, with the distance it was to cover and the samples one cycle of the
-- engine plays; or, when it could not finish, which step, where the transport was and whether the
-- engine still ran. Answers whether it finished: what follows would judge a roll that never was.
local function sayRoll (step)
	local stopped, unfinished = roll ()

	if stopped == nil then
		say ("unfinished", step, unfinished, Session:transport_sample (), AudioEngine:running ())
		return false
	end

	say (step, stopped, rollSamples, cycleSamples, rampSamples)
	return true
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")

if backend:isnil () then
	say ("engine", false)
	return
end

backend:set_device_name ("Sine Wave")
say ("engine", AudioEngine:start (false) == 0 and AudioEngine:running ())
cycleSamples = backend:buffer_size ()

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

if not sayRoll ("rolled") then
	return
end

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

if not sayRoll ("rolled-again") then
	return
end

say ("played-again", value (reopened, width), value (reopened, rotation), value (reopened, pan))

automation = nil
reopened = nil
route = nil
close_session ()
say ("done")
