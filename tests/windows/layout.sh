# Sourced after wine_session_begin (scripts/wine-session.sh): the program's places in the session's prefix.
#   program_folder  C:\Program Files\BRENX        client_folder  its WireGuard folder
#   data_folder     the prefix user's data folder (made here); data_folder_windows names it for Windows
#   place_client_standins BUILD_DIR   the stand-ins of wireguard.exe and wg.exe into the client folder
#   place_program BUILD_DIR           brenx.exe with what ships beside it, as installed

program_folder="$WINEPREFIX/drive_c/Program Files/BRENX"
client_folder="$program_folder/WireGuard"
data_folder="$WINEPREFIX/drive_c/users/$(id -un)/.brenx"
data_folder_windows="C:\\users\\$(id -un)\\.brenx"
mkdir -p "$data_folder"

place_client_standins() {
    mkdir -p "$client_folder"
    cp "$1/tests/windows/wireguard.exe" "$1/tests/windows/wg.exe" "$client_folder/"
}

place_program() {
    mkdir -p "$program_folder"
    cp -r "$1/stage/." "$program_folder/"
}
