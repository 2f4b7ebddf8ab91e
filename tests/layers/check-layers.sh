#!/usr/bin/env bash
# A file in a layer's folder, preprocessed with that layer's flags, can include headers of its own layer
# and the layers below (and everything they include), and nothing above or beside.
# Usage: check-layers.sh COMPILER FLAGS_DIR SOURCE_DIR   (FLAGS_DIR holds <layer>.flags, one flag a line)
set -uo pipefail
compiler=$1
flags_dir=$2
root=$3
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Preprocesses `#include "HEADER"` as the compiler would in a file of src/FOLDER, with LAYER's flags.
# The translation unit comes on stdin from that folder, so quoted includes are also looked up next to it.
preprocess() { # LAYER FOLDER HEADER
    local flags
    mapfile -t flags <"$flags_dir/$1.flags"
    (cd "$root/src/$2" && printf '#include "%s"\n' "$3" | "$compiler" "${flags[@]}" -E -o /dev/null -x c++ - 2>&1)
}

forbidden() { # LAYER FOLDER HEADER
    [ -f "$root/src/$3" ] || { fail "src/$3 does not exist, so failing to include it proves nothing"; return; }
    local out
    if out=$(preprocess "$@"); then
        fail "src/$2 (layer $1) can include $3"
    elif ! grep -qF "$3: No such file or directory" <<<"$out"; then
        fail "including $3 from src/$2 failed, but not for want of the header:"$'\n'"$out"
    fi
}

allowed() { # LAYER FOLDER HEADER
    local out
    out=$(preprocess "$@") || fail "src/$2 (layer $1) cannot include $3:"$'\n'"$out"
}

forbidden engine engine ui/pet/PetView.h
forbidden engine engine commands/NooklingURLHandler.h
forbidden services services engine/MovementEngine.h
forbidden services services graphics/particles/ParticleManager.h
forbidden services services window/WindowController.h
forbidden commands commands ui/pet/PetView.h
forbidden ui ui/hud commands/HotkeyManager.h
forbidden window window commands/NooklingURLHandler.h
forbidden ui ui/pet window/WindowController.h
forbidden graphics graphics/puppet platform/ScreenGeometry.h
forbidden platform platform graphics/puppet/PuppetPose.h
forbidden core core/models engine/MovementEngine.h
allowed engine engine services/SoundFXManager.h
allowed commands commands engine/PomodoroManager.h
allowed ui ui/pet engine/MovementEngine.h
allowed window window ui/pet/PetView.h

# A quoted include is first looked up next to the including file, and "../" climbs from there into any
# layer's folder; so no include path in the layers or the app may climb, nor start at the root.
climbing() { # FOLDER...
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](/|([^">]*/)?\.\./)' "$@"
}
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include "ui/pet/PetView.h"\n#include "../ui/pet/PetView.h"\n' >"$probe/probe.cpp"
[ "$(climbing "$probe" | cut -d: -f2)" = 2 ] || fail "the climbing-include search does not find exactly the ../ include"
if found=$(climbing "$root/src" "$root/app"); then
    fail "includes that climb out of their folder:"$'\n'"$found"
fi

[ "$failures" -eq 0 ] && echo "Layer walls hold." || exit 1
