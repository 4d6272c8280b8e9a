-- Run by Ardour's headless Lua session tool (ardour7-lua or ardour8-lua) on a JACK server: inserts the plug-in
-- on an audio track as a user does, makes its MIDI leave the track, and plays a file through it
-- while a JACK client records the track's MIDI output.
--
-- From the environment:
--   VORBEL_FORMAT    LXVST (the default), VST3 or LV2
--   VORBEL_PLUGIN    the VST 2.x plug-in's file or the VST 3 bundle's library, as Ardour's
--                    scanner cached it, or the LV2 URI
--   VORBEL_SESSION   a folder for a session of the run's own
--   VORBEL_RATE      the JACK server's sample rate
--   VORBEL_SETTINGS  parameter values to set, "index=value,index=value"
--   VORBEL_PRESET    the label of one of the plug-in's presets to load first, or empty
--   VORBEL_PLAY      a command with three %s: the audio track's input, its MIDI output and the
--                    MIDI output of the MIDI track it feeds

local function env(name) return os.getenv(name) or "" end
-- ardour8-lua has no os.exit: there the error ends the script, and the ERROR line tells the
-- test that it failed.
local function fail(...)
	print("ERROR: " .. string.format(...))
	if Session then close_session() end
	if os.exit then os.exit(1) end
	error("the run in Ardour failed", 0)
end

-- At its default quality Ardour's port resamplers delay the track's audio by a few samples.
ARDOUR.config():set_port_resampler_quality(0)
local client = "vorbel-ardour"
-- Ardour 7 calls its JACK backend "JACK", Ardour 8 "JACK/Pipewire"; a name it does not know
-- gives a null backend rather than an error.
local backends = {}
local jack = nil
for backend in AudioEngine:available_backends():iter() do
	table.insert(backends, backend.name)
	if not jack and string.find(backend.name, "JACK", 1, true) then jack = backend.name end
end
if not jack then fail("Ardour has no JACK backend, only: %s", table.concat(backends, ", ")) end
local selected = AudioEngine:set_backend(jack, client, "")
if not selected or selected:isnil() then fail("Ardour's backend %s cannot be selected", jack) end
-- Ardour 7.3 sends JACK requests from several threads, and libjack 1.9.21 writes each request to
-- the server's socket in pieces without a lock. As a new session ends its set-up, the main thread
-- takes the timebase while the auto-connect thread names the virtual keyboard's port and the
-- process thread drops the transport masters' ports; on two cores their writes can interleave,
-- the server reads garbage and drops Ardour (or a reply goes to the wrong thread, and Ardour
-- hangs). The first session of a process meets it far more often than a later one: it is made
-- while Ardour's thread that reads the MIDI patch name files still takes a core. So the session
-- waits for that thread, and if JACK still drops Ardour, the same process makes the session again,
-- in a folder of its own, on a newly started engine (a new process would be as likely to meet it).
os.execute("for tenth in $(seq 300); do grep -qsx MIDNAMLoader /proc/$PPID/task/*/comm || break; sleep 0.1; done")
local session_attempts = 4
for attempt = 1, session_attempts do
	local folder = env("VORBEL_SESSION") .. (attempt > 1 and "-" .. attempt or "")
	if not create_session(folder, "vorbel", tonumber(env("VORBEL_RATE"))) then
		fail("Ardour could not make a session")
	end
	-- The server drops the client as soon as it reads the garbage, within the session's first
	-- cycles.
	sleep(1)
	if AudioEngine:running() then break end
	close_session()
	if attempt == session_attempts then
		fail("JACK dropped Ardour each of the %d times it made the session", session_attempts)
	end
	print(string.format("session: JACK dropped Ardour as it made the session (attempt %d of %d)",
		attempt, session_attempts))
end

local format = env("VORBEL_FORMAT") ~= "" and env("VORBEL_FORMAT") or "LXVST"
local plugin_type = ARDOUR.PluginType[format]
local found = nil
local listed = {}
for info in ARDOUR.LuaAPI.list_plugins():iter() do
	if info.type == plugin_type then
		-- A VST plug-in is known by its library's file, an LV2 one by its URI.
		local named = format == "LV2" and info.unique_id or info.path
		table.insert(listed, named)
		if named == env("VORBEL_PLUGIN") then found = info end
	end
end
if not found then
	fail("Ardour lists no %s plug-in %s, only: %s", format, env("VORBEL_PLUGIN"), table.concat(listed, " "))
end
print(string.format("plug-in: %s by %s, audio in %d, MIDI out %d", found.name, found.creator,
	found.n_inputs:n_audio(), found.n_outputs:n_midi()))

-- A new track as the GUI makes it: strict I/O on.
local track = Session:new_audio_track(1, 1, nil, 1, "vorbel", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, false):front()
track:set_strict_io(true)
local plugin = ARDOUR.LuaAPI.new_plugin(Session, found.unique_id, plugin_type, "")
if plugin:isnil() or track:add_processor_by_index(plugin, 0, nil, true) ~= 0 then
	fail("Ardour could not insert the plug-in")
end
print(string.format("strict I/O on: the track has %d MIDI output(s)", track:n_outputs():n_midi()))
if track:n_outputs():n_midi() ~= 0 then fail("strict I/O kept the plug-in's MIDI output") end

-- The user's step: strict I/O off for this track.
track:set_strict_io(false)
print(string.format("strict I/O off: the track has %d MIDI output(s)", track:n_outputs():n_midi()))
if track:n_outputs():n_midi() ~= 1 then fail("the track did not get a MIDI output") end

-- A preset as the plug-in window's preset menu lists and loads it.
if env("VORBEL_PRESET") ~= "" then
	local inserted = plugin:to_insert():plugin(0)
	local preset = inserted:preset_by_label(env("VORBEL_PRESET"))
	if not preset or not inserted:load_preset(preset) then
		fail("Ardour cannot load the preset %s", env("VORBEL_PRESET"))
	end
	print(string.format("presets: %s loaded, %s", inserted:last_preset().label,
		inserted:last_preset().uri))
end

for index, value in string.gmatch(env("VORBEL_SETTINGS"), "(%d+)=([%d.]+)") do
	if not ARDOUR.LuaAPI.set_processor_param(plugin, tonumber(index), tonumber(value)) then
		fail("parameter %s cannot be set", index)
	end
end

-- The user's next step: a MIDI track that the audio track's MIDI output feeds.
local midi = ARDOUR.DataType("midi")
local notes = Session:new_midi_track(ARDOUR.ChanCount(midi, 1), ARDOUR.ChanCount(midi, 1), true,
	ARDOUR.PluginInfo(), nil, nil, 1, "notes", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, false, false):front()
if track:output():midi(0):connect(notes:input():midi(0):name()) ~= 0 then
	fail("the audio track's MIDI output cannot be connected to the MIDI track")
end

-- What arrives at a track's input is played whatever the transport does.
for _, monitored in ipairs({track, notes}) do
	monitored:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
end
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
sleep(0.3)
local command = string.format(env("VORBEL_PLAY"), client .. ":" .. track:input():audio(0):name(),
	client .. ":" .. track:output():midi(0):name(), client .. ":" .. notes:output():midi(0):name())
local played = os.execute(command)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
sleep(0.2)
close_session()
if not played then
	print("ERROR: playing through the track failed")
	if os.exit then os.exit(1) end
end
