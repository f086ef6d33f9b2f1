-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 the Trevak Mirvalde authors
-- Ardour, headless: a session with one stereo track, a click source and our LV2 plug-in with
-- Output at -6 dB and head 2 at 200 ms; one export, then the session saved. Arguments: session
-- folder, plug-in URI. The click source is a Lua DSP script that Ardour finds among its user
-- scripts ("Trevak test clicks"); the export preset likewise.
local dir, uri = arg[1], arg[2]
assert (create_session (dir, "echo", 48000), "no session")

-- Every reference to a session object lives inside this function and is collected before the
-- session closes: a Lua reference that outlives close_session makes Ardour free the object a
-- second time when the interpreter ends.
local function build_and_export ()
	local tracks = Session:new_audio_track (1, 2, nil, 1, "Echo", ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true)
	local track = tracks:front ()
	local src = ARDOUR.LuaAPI.new_luaproc (Session, "Trevak test clicks")
	assert (not src:isnil (), "no click source")
	assert (track:add_processor_by_index (src, 0, nil, true) == 0, "click source not added")
	local echo = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
	assert (not echo:isnil (), "Ardour does not load the plug-in")
	assert (track:add_processor_by_index (echo, 1, nil, true) == 0, "plug-in not added")
	assert (ARDOUR.LuaAPI.set_processor_param (echo, 15, -6), "Output not set")
	assert (ARDOUR.LuaAPI.set_processor_param (echo, 21, 200), "Head 2 position not set")

	-- The plug-in's drum turns from activation on. Its state at the export's start is the same in
	-- both sessions only once the plug-in has gone to sleep on silence (drum revolution + 2 s), so the
	-- host runs for longer than that first (the dummy backend processes in real time).
	ARDOUR.LuaAPI.usleep (5000000)
	local e = Session:simple_export ()
	e:set_folder (dir .. "/out")
	e:set_name ("before")
	e:set_range (0, 3 * 48000)
	e:set_preset ("3e0c7a52-5d1b-4c7e-9a43-7d1f2b6a9e01") -- 32-bit float WAV, no dither
	assert (e:run_export (), "export failed")
	for k = 0, 24 do
		print (string.format ("value %d %.9g", k, ARDOUR.LuaAPI.get_processor_param (echo, k)))
	end
end

build_and_export ()
collectgarbage ()
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("session saved")
