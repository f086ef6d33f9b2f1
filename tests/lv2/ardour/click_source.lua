-- SPDX-License-Identifier: GPL-3.0-or-later
-- Copyright (C) 2026 the Trevak Mirvalde authors
-- A Lua DSP for Ardour: one click (0.5 full scale) at 0.1 s into every second of the timeline,
-- on every channel. Tied to the transport position, so every export of a range sees the same
-- clicks.
ardour { ["type"] = "dsp", name = "Trevak test clicks", license = "GPL-3.0-or-later" }

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

local rate = 48000

function dsp_init (r)
	rate = r
end

function dsp_run (ins, outs, n_samples)
	local pos = Session:transport_sample ()
	for c = 1, #outs do
		ARDOUR.DSP.memset (outs[c], 0, n_samples)
		if Session:transport_rolling () then
			local a = outs[c]:array ()
			for i = 1, n_samples do
				if (pos + i - 1) % rate == rate // 10 then a[i] = 0.5 end
			end
		end
	end
end
