# Sourced by the scripts that package BRENX for Windows (windows-installer.sh, windows-msi.sh): the one list
# of what an installation holds, from which each package's own lists are written.
#
#   shipped_files STAGE CLIENT_DIR   one line per file: its Windows path below the installation's folder,
#                                    a tab, and its path here. The installed layout (STAGE, of
#                                    scripts/windows-build.sh) and, below WireGuard\, the client's files
#                                    (CLIENT_DIR). Sorted, so that a folder's files follow one another.
#   shipped_folders                  from that list on standard input: every folder below the
#                                    installation's folder that holds a file, each after the one it is in.

shipped_files() {
    local stage=$1 client=$2 file
    {
        (cd "$stage" && find . -type f) | while read -r file; do
            file=${file#./}
            printf '%s\t%s\n' "$(tr / '\\' <<<"$file")" "$stage/$file"
        done
        (cd "$client" && find . -type f) | while read -r file; do
            file=${file#./}
            printf 'WireGuard\\%s\t%s\n' "$(tr / '\\' <<<"$file")" "$client/$file"
        done
    } | LC_ALL=C sort
}

shipped_folders() {
    local file folder
    while IFS=$'\t' read -r file _; do
        folder=$file
        while [[ $folder == *\\* ]]; do
            folder=${folder%\\*}
            echo "$folder"
        done
    done | LC_ALL=C sort -u
}
