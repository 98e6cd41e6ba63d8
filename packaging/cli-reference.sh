#!/usr/bin/env bash
# cli-reference.sh man|completion PELLOMAR_CLI
# Reads pellomar-cli's own --help and each command's --help and writes, on
# standard output, either the help2man include with the commands and examples
# of the manual page, or the tables of the bash completion. Both follow the
# commands and options as the program registers them, so neither is kept by
# hand.
set -euo pipefail
mode=$1
cli=$2

# The help text of the program (no argument) or of one command.
help_of() { "$cli" "$@" --help; }

# Entries of a help section ("Subcommands", "Options", "Positionals") as
# "NAMES<US>TYPE<US>DESCRIPTION" (US, the unit separator, is in no help
# text), where TYPE is the value's kind (TEXT, TEXT:FILE, INT:INDEX,
# TEXT:INDEX|NAME, TEXT:{glb,gltf}, note|warning|error, ...) or empty for a
# flag: whatever follows the names, unless it is one of the parser's own
# remarks (REQUIRED, Excludes:, Needs:). The name column ends at two spaces.
section_entries() {
    awk -v heading="$1:" '
        function flush() {
            if (names != "") printf "%s\037%s\037%s\n", names, type, description
            names = ""
        }
        $0 == heading { inside = 1; next }
        /^[^ ]/ || /^$/ { flush(); inside = 0 }
        # A description too long for its column continues on the next line.
        inside && /^   +[^ ]/ && names != "" {
            line = $0
            sub(/^ +/, "", line)
            description = (description == "" ? line : description " " line)
            next
        }
        inside && /^  [^ ]/ {
            flush()
            line = substr($0, 3)
            split(line, part, /  +/)
            description = substr(line, length(part[1]) + 1)
            sub(/^ +/, "", description)
            n = split(part[1], word, " ")
            names = word[1]
            type = (n >= 2 && word[2] != "REQUIRED" && word[2] !~ /^(Excludes|Needs):$/) ? word[2] : ""
        }
        END { flush() }'
}

commands() { help_of | section_entries Subcommands | cut -d $'\037' -f1; }

# The first line of a command's help is its description.
description_of() { help_of "$1" | head -n 1; }

# The command's usage line without the program's path.
usage_of() { help_of "$1" | sed -n 's/^Usage: [^ ]* //p' | head -n 1; }

examples() { help_of | awk '/^Examples:$/ { inside = 1; next } inside && /^  / { sub(/^  /, ""); print }'; }

# roff text: backslashes and minus signs escaped, no line starting with a
# control character.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

# Option names "-o,--output" as bold roff "\fB\-o\fR, \fB\-\-output\fR".
bold_names() { sed -e 's/-/\\-/g' -e 's/,/\\fR, \\fB/g' -e 's/^/\\fB/' -e 's/$/\\fR/'; }

write_man_include() {
    echo '[COMMANDS]'
    local command
    for command in $(commands); do
        printf '.SS "%s"\n' "$command"
        printf '.B pellomar\\-cli %s\n' "$command"
        usage_of "$command" | sed "s/^$command //" | roff
        echo '.PP'
        description_of "$command" | roff
        local section
        for section in Positionals Options; do
            while IFS=$'\037' read -r names type description; do
                echo '.TP'
                if [ "$section" = Positionals ]; then
                    printf '\\fI%s\\fR\n' "$names"
                else
                    printf '%s%s\n' "$(bold_names <<<"$names")" "${type:+ \\fI$type\\fR}"
                fi
                roff <<<"$description"
            done < <(help_of "$command" | section_entries "$section")
        done
    done
    echo '[=EXAMPLES]'
    echo '.nf'
    examples | roff
    echo '.fi'
    echo '[SEE ALSO]'
    echo '.BR pellomar (1)'
}

# Option names of one command, or of the program itself, split on commas;
# TYPE selects flags (empty), file-valued (a plain TEXT or TEXT:FILE) or
# other valued options (a number, an index or name, a scale, a choice).
option_words() {
    local wanted=$1
    shift
    help_of "$@" | section_entries Options | while IFS=$'\037' read -r names type _; do
        case "$wanted:$type" in
            flag:) ;;
            file:TEXT | file:TEXT:FILE) ;; # a text value is a file name
            value:TEXT | value:TEXT:FILE | value: | flag:* | file:*) continue ;;
            value:*) ;;
        esac
        tr ',' ' ' <<<"$names"
    done | tr '\n' ' ' | sed 's/ $//'
}

# The words an option's value is one of, from its TYPE: "glb gltf" for
# TEXT:{glb,gltf}, "note warning error" for note|warning|error; nothing for
# any other kind.
choice_words() {
    case "$1" in
        *:\{*\}) sed -e 's/^[^{]*{//' -e 's/}$//' -e 's/,/ /g' <<<"$1" ;;
        *[A-Z]*) ;;
        *\|*) tr '|' ' ' <<<"$1" ;;
    esac
}

# "[COMMAND OPTION]=WORDS" for each option of the command (or of the
# program, "-") whose value is one of a few words.
option_choices() {
    local command=$1
    shift
    help_of "$@" | section_entries Options | while IFS=$'\037' read -r names type _; do
        local choices name
        choices=$(choice_words "$type")
        [ -n "$choices" ] || continue
        for name in $(tr ',' ' ' <<<"$names"); do
            printf '    ["%s %s"]="%s"\n' "$command" "$name" "$choices"
        done
    done
}

write_completion_tables() {
    local all
    all=$(commands | tr '\n' ' ' | sed 's/ $//')
    echo "# Generated from pellomar-cli's --help by cli-reference.sh."
    echo "_pellomar_cli_commands=\"$all\""
    local kind command
    for kind in flag file value; do
        echo "declare -gA _pellomar_cli_${kind}_options=("
        printf '    [%s]="%s"\n' "" "$(option_words "$kind")" | sed 's/\[\]/[-]/'
        for command in $all; do
            printf '    [%s]="%s"\n' "$command" "$(option_words "$kind" "$command")"
        done
        echo ")"
    done
    echo "declare -gA _pellomar_cli_value_choices=("
    option_choices -
    for command in $all; do option_choices "$command" "$command"; done
    echo ")"
}

case "$mode" in
    man) write_man_include ;;
    completion) write_completion_tables ;;
    *) echo "usage: cli-reference.sh man|completion PELLOMAR_CLI" >&2; exit 2 ;;
esac
