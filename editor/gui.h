// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The editor object: one per plug-in instance while the editor exists. It holds the window's
// handles, the decoded panel picture, the pointer state and four callbacks bound to the instance;
// it reaches the instance only through those callbacks. Main thread only; every method that makes
// X calls runs inside a tsx::Guard and under the instance's guiMutex (the caller's duty).
//
// This header stays free of Xlib and cairo headers so that the shell can own a Gui without seeing
// X's macros; the opaque types below are the libraries' own tags.

#include <cstdint>
#include <functional>
#include <string>

struct _XDisplay;                                   // Xlib's Display
union _XEvent;                                      // Xlib's XEvent
typedef struct _cairo cairo_t;                      // cairo's own typedefs
typedef struct _cairo_surface cairo_surface_t;

namespace trevakgui {

struct Gui {
    Gui() = default;
    ~Gui();  // frees the surfaces and destroys the window if it still has one
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    _XDisplay* dpy = nullptr;           // the instance's X connection (not owned)
    unsigned long win = 0;              // editor window; 0 = none
    unsigned long parent = 0;           // host window the editor was parented into
    cairo_surface_t* surface = nullptr; // Xlib surface on win; null without a window
    cairo_surface_t* panel = nullptr;   // decoded panel picture, RGB24, 2850 x 240
    int32_t width = 0, height = 0;      // window size, pixels
    std::function<double(int)> getValue;          // plain value of a parameter
    std::function<void(int, double)> setValue;    // edit a parameter
    std::function<std::string()> statusText;      // the status line
    std::function<void(int, bool)> gesture;       // begin (true) or end a host gesture
    // The preset field: the name of the preset the values are ("custom" when none), and a step
    // to the next (+1) or previous (-1) preset. Either may be empty: then no field is drawn.
    std::function<std::string()> presetName;
    std::function<void(int)> stepPreset;
    double level = 0;                   // record level for the magic eye, linear
    int32_t dragKnob = -1;              // knob being dragged, -1 = none
    double dragY = 0;                   // pointer y (window pixels) when the drag began
    double dragPos = 0;                 // knob position 0..1 when the drag began
    double dragHeads[4] = {0, 0, 0, 0}; // head positions (ms) when the drag began
    int32_t hover = -1;                 // hover id of the control under the pointer
    bool engaged = false;               // the pointer is over (or holding) a control
    double lastClickTime = 0;           // seconds (server time) of the last knob press
    int32_t lastClickKnob = -2;         // knob of the last knob press, -2 = none
    cairo_surface_t* scaled = nullptr;  // panel scaled to the window, cached
    double scaledFor = 0;               // scale factor `scaled` was made for
    std::string lastKey;                // change key of the last drawn frame
    // Whether the running drag began the gestures of all four heads (LINK was on at the press),
    // so that the release ends exactly those even if LINK changed meanwhile.
    bool dragLinked = false;

    // Draws one complete frame into cr (identity transform on entry and on return).
    void drawTo(cairo_t* cr);
    // Drains the connection's events, turns pointer input into edits, redraws if needed.
    void pump();
    // Handles one X event; returns true when it forces a redraw. Part of pump.
    bool handleEvent(const _XEvent& ev);
    // The text that changes whenever something visible changes.
    std::string changeKey() const;
    // Sets the parameter(s) behind knob k (0..13) from a knob position; pos is clamped.
    void setKnob(int k, double pos);
    // Begins or ends the host gesture(s) for knob k; head knobs with LINK on cover all four.
    void gestureHeads(int k, bool begin);

    // Window handling (window.cpp).
    void openWindow(_XDisplay* d, unsigned long parentWin, int32_t w, int32_t h);
    void closeWindow();
    void show();
    void hide();
    void resize(int32_t w, int32_t h);

private:
    bool press(int px, int py, unsigned button, double seconds);
    bool motion(int px, int py);
    bool pressKnob(int k, unsigned button, double seconds, double py);
    bool pressPreset(int id, unsigned button);
    void resetKnob(int k);
    void setLinkedHeads(int k, double pos);
};

// Paints one frame onto the window in a single SOURCE paint (composed off-screen first).
void present(Gui& g);

// Decodes the embedded panel picture into an RGB24 image surface; null if decoding fails.
cairo_surface_t* decodePanel();

} // namespace trevakgui
