#!/usr/bin/env bash
# The window under a real Wayland compositor: weston with its X11 back end inside Xvfb, the program on
# Qt's wayland platform over a client that runs nothing (recorded_window), the X pointer moved with
# xdotool, which weston passes on as Wayland input. Shows that
#   - the window appears;
#   - a drag of its title bar moves it by the pointer's way (the window system moves it: a Wayland
#     client cannot place its own window);
#   - the contact box opens and stacks above the window: dragged over it, it stays above it also after a
#     press on the window (weston places a new window where it likes, and raises what is pressed);
#   - a click on a switch reaches the client.
# Screenshots are taken from Xvfb into ARTEFACT_DIR; the last one shows the window with a tunnel on.
# Usage: wayland_run.sh RECORDED_WINDOW ARTEFACT_DIR   (from a folder holding pictures/)
set -euo pipefail
program=$1
artefacts=$2

for tool in weston xdotool xvfb-run convert; do
    command -v "$tool" >/dev/null || { echo "wayland run: skipped, $tool is missing (scripts/install-deps.sh test)"; exit 77; }
done
# An X server of its own, so that no pointer of a real desktop is moved.
if [ -z "${WAYLAND_RUN_XVFB:-}" ]; then
    WAYLAND_RUN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

mkdir -p "$artefacts"
rm -f "$artefacts"/*.png
work=$(mktemp -d)
chmod 700 "$work" # also weston's runtime folder, which must be owner-only
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "wayland run: $*" >&2
    for log in weston program; do
        [ ! -s "$work/$log.log" ] || { echo "$log wrote:" >&2; tail -n 20 "$work/$log.log" >&2; }
    done
    exit 1
}

# bounded_wait SECONDS DESCRIPTION COMMAND...: retries COMMAND every 0.1 s until it succeeds.
bounded_wait() {
    local tenths=$(($1 * 10)) what=$2
    shift 2
    until "$@"; do
        [ $tenths -gt 0 ] || fail "$what"
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

export XDG_RUNTIME_DIR=$work
socket=brenx-wayland
# A plain background and no panel (its clock would change the screenshots while they are compared).
printf '[shell]\npanel-position=none\nbackground-image=\nbackground-color=0xff30506a\n' >"$work/weston.ini"
weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --idle-time=0 --socket="$socket" \
    --width=800 --height=600 >"$work/weston.log" 2>&1 &
pids+=($!)
bounded_wait 30 "weston did not start" test -S "$work/$socket"
# weston's output: its X window, named only with the UTF-8 name that xdotool's search does not read.
output_geometry() {
    xwininfo -root -tree | sed -nE 's/.*"Weston Compositor[^"]*".* ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+)$/WESTON_WIDTH=\1 WESTON_HEIGHT=\2 WESTON_X=\3 WESTON_Y=\4/p' | grep .
}
bounded_wait 30 "weston's output did not appear" output_geometry >/dev/null
eval "$(output_geometry | head -n 1)"

record=$work/record
# Nothing of X reaches the program: it is a Wayland client only.
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$program" "$record" >"$work/program.log" 2>&1 &
pids+=($!)

# The screen as Xvfb shows it, cut to weston's output.
shot() {
    import -window root -crop "${WESTON_WIDTH}x${WESTON_HEIGHT}+${WESTON_X}+${WESTON_Y}" +repage "$artefacts/$1.png"
}

# The bounding box (WxH+X+Y, in weston's output) of the window's own background colour in shot NAME: the
# main window's, and a box's drawn in the same colour.
dark_area() {
    convert "$artefacts/$1.png" -fill black +opaque '#232526' -fill white -opaque '#232526' -format '%@' info:
}

# The pixels that differ between shots A and B, white on black, the help button left out (it may keep
# its hover colour or not), and the first switch, where the window starts with the keyboard focus: its
# focus ring goes when the help button is clicked.
difference() {
    convert "$artefacts/$1.png" "$artefacts/$2.png" -compose difference -composite \
        -fill black -draw "rectangle $((window_x + 170)),$((window_y + 14)) $((window_x + 188)),$((window_y + 34))" \
        -draw "rectangle $((window_x + 6)),$((window_y + 86)) $((window_x + 56)),$((window_y + 120))" \
        -colorspace gray -threshold 0 miff:-
}

# How many pixels differ between shots A and B inside the area WxH+X+Y.
changed_pixels() {
    difference "$1" "$2" | convert - -crop "$3" +repage -format '%[fx:int(mean*w*h)]' info:
}

# Moves the X pointer to X Y in weston's output and pauses: weston reads a press where it last saw the
# pointer.
point() {
    xdotool mousemove $((WESTON_X + $1)) $((WESTON_Y + $2))
    sleep 0.3
}
# weston follows the X pointer only after it has entered weston's window from outside.
xdotool mousemove $((WESTON_X + WESTON_WIDTH + 20)) $((WESTON_Y + WESTON_HEIGHT + 20))
sleep 0.3
park() { point $((WESTON_WIDTH - 5)) $((WESTON_HEIGHT - 5)); }
park

# window_is SHOT: sets window_x/window_y from SHOT, where the window must be alone and whole.
window_is() {
    local area
    area=$(dark_area "$1")
    [[ $area =~ ^240x350\+([0-9]+)\+([0-9]+)$ ]] || return 1
    window_x=${BASH_REMATCH[1]}
    window_y=${BASH_REMATCH[2]}
}

appeared() { shot appeared && window_is appeared; }
bounded_wait 30 "no window of 240x350 appeared" appeared
echo "window appeared at $window_x,$window_y"

# A press on the title bar's own surface, between the product name and the round buttons, then the
# pointer's way in two steps, towards the middle of the output so that the window stays whole on it.
start_x=$window_x
start_y=$window_y
way_x=100
way_y=60
[ $((window_x + 120)) -lt $((WESTON_WIDTH / 2)) ] || way_x=-100
[ $((window_y + 175)) -lt $((WESTON_HEIGHT / 2)) ] || way_y=-60
point $((window_x + 150)) $((window_y + 10))
xdotool mousedown 1
sleep 0.3
point $((window_x + 150 + way_x / 2)) $((window_y + 10 + way_y / 2))
point $((window_x + 150 + way_x)) $((window_y + 10 + way_y))
xdotool mouseup 1
sleep 0.3
park
moved() { shot moved && window_is moved && [ "$window_x,$window_y" = "$((start_x + way_x)),$((start_y + way_y))" ]; }
bounded_wait 10 "the drag did not move the window by ($way_x, $way_y)" moved
echo "the title bar's drag moved the window by ($way_x, $way_y) to $window_x,$window_y"

point $((window_x + 179)) $((window_y + 24)) # the help button
xdotool click 1
park
box_area() { difference moved box | convert - -format '%@' info:; }
box_opened() { shot box && [[ $(box_area) =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] &&
    [ "${BASH_REMATCH[1]}" -gt 150 ] && [ "${BASH_REMATCH[2]}" -gt 100 ]; }
bounded_wait 10 "the contact box did not open" box_opened
box_x=${BASH_REMATCH[3]}
box_y=${BASH_REMATCH[4]}
echo "the contact box opened at $box_x,$box_y"

# Its own title bar (Qt draws it on Wayland) dragged so that the box lies over the middle of the window:
# there the box's pixels must show, not the window's.
point $((box_x + 40)) $((box_y + 10))
xdotool mousedown 1
sleep 0.3
point $(((box_x + 40 + window_x + 20) / 2)) $(((box_y + 10 + window_y + 130) / 2))
point $((window_x + 20)) $((window_y + 130))
xdotool mouseup 1
sleep 0.3
# A press on the window below the box: weston raises what is pressed, but a box stays above its window.
point $((window_x + 120)) $((window_y + 340))
xdotool click 1
park
window_area="200x150+$((window_x + 20))+$((window_y + 150))"
stacked() { shot stacked && [ "$(changed_pixels moved stacked "$window_area")" -gt 15000 ]; }
bounded_wait 10 "the contact box does not cover the window where it was dragged over it" stacked
echo "the contact box stacks above the window, also after a press on the window"

xdotool key Return # the box's OK
sleep 0.3
closed() { shot closed && window_is closed; }
bounded_wait 10 "the contact box did not close" closed

point $((window_x + 30)) $((window_y + 103)) # alpha's switch
xdotool click 1
park
reached() { grep -qx "install .*/alpha\.conf" "$record"; }
bounded_wait 10 "the switch's click did not reach the client (it got: $(tr '\n' ';' <"$record"))" reached
sleep 0.5 # the knob's animation
shot switched
echo "alpha's switch reached the client: $(tr '\n' ';' <"$record")"
echo "wayland run: passed; screenshots in $artefacts"
