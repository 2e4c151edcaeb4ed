# Texts of the desktop benchmarks: English from the system's licence texts with Turkish lines
# and an emoji between, whole lines, valid UTF-8. Source it.

TEXT_LINE='Şişli çarşı: çalışkan öğrenciler İzmir ığdır ÇĞİÖŞÜ 😀 €'

# make_text BYTES FILE: writes at most BYTES of such text to FILE, unless FILE holds some.
make_text() {
    local bytes=$1 file=$2 base=$2.base
    [[ -s $file ]] && return
    {
        cat /usr/share/common-licenses/* 2>/dev/null | iconv -c -f UTF-8 -t UTF-8
        for _ in {1..200}; do echo "$TEXT_LINE"; done
    } >"$base"
    : >"$file.tmp"
    while (($(stat -c %s "$file.tmp") < bytes)); do cat "$base" >>"$file.tmp"; done
    LC_ALL=C awk -v max="$bytes" '{ n += length($0) + 1; if (n > max) exit; print }' \
        "$file.tmp" >"$file"
    rm -f "$file.tmp" "$base"
}
