-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 the Trevak Mirvalde authors
-- Ardour, headless: reopens the saved session, prints the plug-in's 25 control values and exports
-- the same range again; then puts Output and head 2 back to their defaults and exports once more.
-- Arguments: session folder, plug-in URI.
local dir, uri = arg[1], arg[2]
assert (load_session (dir, "echo"), "session not loaded")

-- Every reference to a session object lives inside this function and is collected before the
-- session closes (see make_session.lua).
local function check_and_export ()
	local echo = nil
	for r in Session:get_routes ():iter () do
		local k = 0
		while true do
			local p = r:nth_plugin (k)
			if p:isnil () then break end
			if p:to_insert ():plugin (0):unique_id () == uri then echo = p end
			k = k + 1
		end
	end
	assert (echo, "the plug-in is gone")
	for k = 0, 24 do
		print (string.format ("value %d %.9g", k, ARDOUR.LuaAPI.get_processor_param (echo, k)))
	end

	local function export (name)
		local e = Session:simple_export ()
		e:set_folder (dir .. "/out")
		e:set_name (name)
		e:set_range (0, 3 * 48000)
		e:set_preset ("3e0c7a52-5d1b-4c7e-9a43-7d1f2b6a9e01")
		assert (e:run_export (), "export " .. name .. " failed")
	end

	-- The plug-in's drum turns from activation on. Its state at the export's start is the same in
	-- both sessions only once the plug-in has gone to sleep on silence (drum revolution + 2 s), so the
	-- host runs for longer than that first (the dummy backend processes in real time).
	ARDOUR.LuaAPI.usleep (5000000)
	export ("after")
	assert (ARDOUR.LuaAPI.set_processor_param (echo, 15, 0), "Output not set")
	assert (ARDOUR.LuaAPI.set_processor_param (echo, 21, 148.7964989059081), "Head 2 position not set")
	export ("defaults")
end

check_and_export ()
collectgarbage ()
close_session ()
print ("reloaded and exported")
