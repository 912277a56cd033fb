#!/usr/bin/env bash
# Checks that the project's own C++ sources are laid out as .clang-format says, and fails listing
# the files that are not. JUCE (a system package, outside the tree), build directories, generated
# files and third-party headers are not checked.
#
#   scripts/check-format.sh           check every project file
#   scripts/check-format.sh --fix     reformat them in place instead
#   scripts/check-format.sh FILE...   check only the given files
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}

if ! command -v "$clang_format" > /dev/null; then
    echo "check-format: $clang_format is missing (Debian package clang-format)" >&2
    exit 2
fi

fix=false
if [[ "${1:-}" == "--fix" ]]; then
    fix=true
    shift
fi

if [[ $# -gt 0 ]]; then
    files=("$@")
else
    # Tracked and new files alike, so a file is checked before its first commit.
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
                             'corelib/*.h' 'corelib/*.cpp' \
                             'panowrangler/*.h' 'panowrangler/*.cpp' \
                             'tests/*.h' 'tests/*.cpp' \
                             'benchmarks/*.h' 'benchmarks/*.cpp' \
                             'scripts/*.h' 'scripts/*.cpp' \
                         | grep -v -e '^build' -e '/build/' -e '^panowrangler/vst2compat/' \
                         | sort -u)
fi

if $fix; then
    "$clang_format" -i --style=file "${files[@]}"
    exit 0
fi

existing=()
for file in "${files[@]}"; do
    [[ -f "$file" ]] && existing+=("$file")
done

# One clang-format for all files (a process per file takes minutes on a small CI machine); it
# names each file that differs from its layout in a "code should be clang-formatted" error.
unformatted=()
if [[ ${#existing[@]} -gt 0 ]] &&
       ! report=$("$clang_format" --style=file --dry-run --Werror "${existing[@]}" 2>&1 > /dev/null); then
    mapfile -t unformatted < <(grep -F 'error: code should be clang-formatted' <<< "$report" |
                                   sed 's/:[0-9]*:[0-9]*: error: .*//' | sort -u)
    if [[ ${#unformatted[@]} -eq 0 ]]; then
        printf '%s\n' "$report" >&2
        echo "check-format: $clang_format failed" >&2
        exit 2
    fi
fi

if [[ ${#unformatted[@]} -gt 0 ]]; then
    printf 'check-format: not formatted: %s\n' "${unformatted[@]}" >&2
    echo "check-format: run scripts/check-format.sh --fix (clang-format $("$clang_format" --version | grep -o '[0-9][0-9.]*' | head -n 1))" >&2
    exit 1
fi

echo "check-format: ${#files[@]} files formatted"
