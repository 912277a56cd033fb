#!/usr/bin/env bash
# Fails when a file under corelib/ names the product. The framework learns the product's facts
# (name, maker, version, bundle id, plug-in codes) only from the ProductIdentity the product hands
# it; this check reads those facts from the product's build files and looks for each of them.
set -euo pipefail
cd "$(dirname "$0")/.."

product_cmake=panowrangler/CMakeLists.txt

name=$(sed -n 's/^set(PANOWRANGLER_PRODUCT_NAME "\(.*\)")$/\1/p' "$product_cmake")
maker=$(sed -n 's/^set(PANOWRANGLER_MAKER_NAME "\(.*\)")$/\1/p' "$product_cmake")
version=$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
codes=$(sed -n 's/^ *PLUGIN\(_MANUFACTURER\)\{0,1\}_CODE \([A-Za-z0-9]*\)$/\2/p' "$product_cmake")

if [[ -z "$name" || -z "$maker" || -z "$version" || -z "$codes" ]]; then
    echo "check-framework-names: cannot read the product's name, maker, version and codes from the build files" >&2
    exit 2
fi

# Every word of the name and the maker, the maker run together (as in a bundle id), the version
# and the plug-in codes; letter case ignored.
patterns=()
for word in $name $maker; do
    [[ ${#word} -ge 4 ]] && patterns+=("$word")
done
patterns+=("${maker// /}" "${version//./\\.}" $codes)

regex=$(IFS='|'; echo "${patterns[*]}")

if grep -rIniE "$regex" corelib/; then
    echo "check-framework-names: the lines above name the product inside corelib/;" \
         "take the fact from qvf::getProductIdentity() instead" >&2
    exit 1
fi

echo "check-framework-names: corelib/ names no product fact (${regex})"
