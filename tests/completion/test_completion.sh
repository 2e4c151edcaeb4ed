#!/usr/bin/env bash
# The bash completions of both executables: bash-completion's own loader finds each one by
# the executable's name in DIR, and a line typed so far completes to the expected words.
# Usage: test_completion.sh [DIR]   (DIR holds the completion files; data/completions by default)
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
DIR=$(cd "${1:-$HERE/../../data/completions}" && pwd)
BASH_COMPLETION=/usr/share/bash-completion/bash_completion
[[ -r $BASH_COMPLETION ]] || { echo "SKIP: bash-completion is not installed" >&2; exit 77; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/vadoduvo-completion.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
# The loader looks in $BASH_COMPLETION_USER_DIR/completions before the system's folders.
mkdir -p "$TMP/user"
ln -s "$DIR" "$TMP/user/completions"
export BASH_COMPLETION_USER_DIR=$TMP/user
# shellcheck source=/dev/null
source "$BASH_COMPLETION"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for exe in vadoduvo vadoduvo-cli; do
    __load_completion "$exe" || fail "the loader finds no completion named $exe in $DIR"
    complete -p "$exe" >/dev/null 2>&1 || fail "$DIR/$exe registers no completion for $exe"
done
((failures == 0)) || exit 1

# complete LINE: runs the completion registered for LINE's first word as readline would at
# the end of LINE, and prints the candidates sorted, one a line. Readline cuts words at
# blanks and also at each run of COMP_WORDBREAKS characters (":" and "=" among them).
complete_line() {
    local line=$1 word part
    COMP_WORDS=()
    for word in $line; do
        while [[ -n $word ]]; do
            if [[ $word =~ ^[:=]+ ]] || [[ $word =~ ^[^:=]+ ]]; then
                part=${BASH_REMATCH[0]}
            fi
            COMP_WORDS+=("$part")
            word=${word#"$part"}
        done
    done
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    local registration function
    registration=$(complete -p "${COMP_WORDS[0]}")
    function=${registration#*-F }
    function=${function%% *}
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort
}

# The styles come from the filter's list, the user's own among them: a filter on the PATH that
# lists some.
mkdir -p "$TMP/bin"
cat >"$TMP/bin/vadoduvo-cli" <<'END'
#!/bin/sh
[ "$1" = --list ] || exit 2
printf 'plain\tDüz Metin\tVado Duvo\nglyph\tVado Duvole (1)\tVâdø Dµvø\n'
printf 'digit\tVado Duvole (2)\tV4d0 Duv0\nbold\tKalın\tx\nbold-italic\tKalın Yatık\tx\n'
printf 'trim\tKırp\tVado Duvo\nrunik\tRunik\tVᚨdo Duvo\n'
END
chmod +x "$TMP/bin/vadoduvo-cli"
export PATH=$TMP/bin:$PATH

# A folder to complete file names in: a plain file, one whose name begins with a dash, a
# folder.
mkdir -p "$TMP/files/sub"
touch "$TMP/files/notes.txt" "$TMP/files/-dash.txt"
cd "$TMP/files" || exit 1
export DISPLAY=:97

# line | "=" the candidates are exactly these, "~" they include these | words
CASES=(
    'vadoduvo |=|bold bold-italic digit glyph hide lower pick plain quit runik show trim undo upper'
    'vadoduvo u|=|undo upper'
    'vadoduvo b|=|bold bold-italic'
    'vadoduvo r|=|runik'
    'vadoduvo trim,b|=|trim,bold trim,bold-italic'
    'vadoduvo trim,|=|trim,bold trim,bold-italic trim,digit trim,glyph trim,plain trim,runik trim,trim'
    'vadoduvo bold -|=|--display --from --paste --stats -display'
    'vadoduvo trim,glyph |=|--display --from --paste --stats -display'
    'vadoduvo -|=|--display --help --version -display'
    'vadoduvo glyph |=|--display --from --paste --stats -display'
    'vadoduvo lower -|=|--display --from --paste --stats -display'
    'vadoduvo undo -|=|--display -display'
    'vadoduvo show |=|--display -display'
    'vadoduvo pick -|=|--display --from -display'
    'vadoduvo p|=|pick plain'
    'vadoduvo glyph --stats -|=|--display --from --paste -display'
    'vadoduvo glyph --from |=|clipboard selection'
    'vadoduvo glyph --from selection --paste -|=|--display --stats -display'
    'vadoduvo glyph upper|=|'
    'vadoduvo --help |=|'
    'vadoduvo --display |~|:97'
    'vadoduvo -display :9|~|97'
    'vadoduvo --display :97 |=|bold bold-italic digit glyph hide lower pick plain quit runik show trim undo upper'
    'vadoduvo --display :97 digit -|=|--from --paste --stats'
    'vadoduvo -display :97 -|=|--help --version'
    'vadoduvo-cli |=|bold bold-italic digit glyph lower plain runik trim upper'
    'vadoduvo-cli -|=|--encoding --help --list --stats --version'
    'vadoduvo-cli p|=|plain'
    'vadoduvo-cli plain,r|=|plain,runik'
    'vadoduvo-cli --list |=|'
    'vadoduvo-cli runik |=|-dash.txt notes.txt sub'
    'vadoduvo-cli --encoding |=|cp1254 utf-8'
    'vadoduvo-cli --encoding=c|=|cp1254'
    'vadoduvo-cli --stats |=|bold bold-italic digit glyph lower plain runik trim upper'
    'vadoduvo-cli --encoding cp1254 d|=|digit'
    'vadoduvo-cli --encoding=cp1254 g|=|glyph'
    'vadoduvo-cli glyph |=|-dash.txt notes.txt sub'
    'vadoduvo-cli glyph n|=|notes.txt'
    'vadoduvo-cli upper notes.txt s|=|sub'
    'vadoduvo-cli glyph --stats -|=|--encoding'
    'vadoduvo-cli digit -- -|=|-dash.txt'
    'vadoduvo-cli --version |=|'
)
for case in "${CASES[@]}"; do
    IFS='|' read -r line mode expected <<<"$case"
    got=$(complete_line "$line")
    want=$(printf '%s\n' $expected | sed '/^$/d' | sort)
    if [[ $mode == = ]]; then
        [[ $got == "$want" ]] || fail "'$line' completes to [$(echo $got)], not [$(echo $want)]"
    else
        missing=$(comm -13 <(echo "$got") <(echo "$want"))
        [[ -z $missing ]] || fail "'$line' completes to [$(echo $got)], without [$(echo $missing)]"
    fi
done

((failures == 0)) || exit 1
echo "PASS"
