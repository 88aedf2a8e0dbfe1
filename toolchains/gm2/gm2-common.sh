# Shared set-up of the GNU Modula-2 adapter: environment, search paths, sources and dependencies.
# Sourced by GENMAKE.EXE, M2COMP.exe, M2LINK.exe and M2CHECK.exe; the current directory is the source's directory.
# The messages are Windows-1252 text (accents as octal escapes), as the editor reads the capture file.

# The editor captures standard output only, and gm2 reports everything on standard error.
exec 2>&1

# gm2-12 takes its own library root from LIBRARY_PATH, so an inherited value breaks it.
unset LIBRARY_PATH
# The C locale keeps the diagnostics in plain ASCII (no typographic quotes).
LC_ALL=C
export LC_ALL

if ! command -v gm2 >/dev/null 2>&1; then
    echo "No se encuentra gm2: instale los paquetes gm2-12 y gm2."
    exit 127
fi
M2_LINKS=

# Sets M2_QUOTED to $1 as one single-quoted shell word, for the command lines run through eval.
m2_quote() {
    m2_unquoted=$1
    M2_QUOTED=
    while :; do
        case $m2_unquoted in
            *\'*)
                M2_QUOTED="$M2_QUOTED${m2_unquoted%%\'*}'\\''"
                m2_unquoted=${m2_unquoted#*\'}
                ;;
            *) break ;;
        esac
    done
    M2_QUOTED="'$M2_QUOTED$m2_unquoted'"
}

# Checks the module name argument before anything runs. An empty one (a file named only ".MOD")
# cannot be built, and neither can a name that is not a Modula-2 identifier; refusing those keeps
# every name that reaches gm2, its linker's shell and rm a plain word.
m2_require_module() {
    if [ -z "$1" ]; then
        printf 'Falta el nombre del m\363dulo.\n'
        exit 2
    fi
    case $1 in
        [!A-Za-z]* | *[!A-Za-z0-9_]*)
            printf 'El nombre del m\363dulo "%s" no es un identificador de Modula-2 (una letra y despu\351s letras, d\355gitos o "_"): cambie el nombre del fichero.\n' "$1"
            exit 2
            ;;
    esac
}

# Sets M2_PATH to file name $1 made so that no program can take it for an option or an options
# file ("-x", "@x"); a name that starts with a letter or "/" is such already.
m2_path() {
    case $1 in
        [A-Za-z/]*) M2_PATH=$1 ;;
        *) M2_PATH=./$1 ;;
    esac
}

# Sets source to the source file of module $1 in the current directory: $1.mod, else any case of
# ".mod"; false when there is none.
m2_source() {
    if [ -f "$1.mod" ]; then
        source=$1.mod
        return 0
    fi
    for source in "$1".[mM][oO][dD]; do
        if [ -f "$source" ]; then
            return 0
        fi
    done
    return 1
}

# Sets M2_EXTENSIONS to the extension options for source $1: definition modules are looked up with
# the same letter case as its extension (HOLA.MOD reads COSA.DEF); gm2 falls back to ".def" on its
# own.
m2_extensions() {
    m2_ext=${1##*.}
    case $m2_ext in
        mod) m2_def=def ;;
        MOD) m2_def=DEF ;;
        *) m2_def=$(printf '%s' "$m2_ext" | tr modMOD defDEF) ;;
    esac
    M2_EXTENSIONS="-fmod=$m2_ext -fdef=$m2_def"
}

# The linker's archive step runs through a shell without quoting, so a library folder whose name
# holds a blank or another special character is reached through a plain-named symbolic link.
m2_link_safe_dir() {
    case $m2_dir in
        *[!A-Za-z0-9_./+-]*)
            if [ -z "$M2_LINKS" ]; then
                M2_LINKS=$(mktemp -d "${TMPDIR:-/tmp}/m2lib.XXXXXX") || exit 1
                trap 'rm -rf "$M2_LINKS"' EXIT
                m2_links=0
            fi
            m2_links=$((m2_links + 1))
            ln -s "$m2_dir" "$M2_LINKS/$m2_links"
            m2_dir=$M2_LINKS/$m2_links
            ;;
    esac
}

# The options every module is compiled with: gm2's run-time checks (index, range, NIL, division, a
# function without RETURN, CASE without ELSE) and debugging information, so that a program stops
# on the user's line and a debugger can read it. M2FLAGS replaces them: empty for none, "-O2" for
# a release build. They reach gm2 as words of their own, never through the shell. M2_FLAGS_MARK,
# named after them, is recorded in every object with them, and tells an object compiled with other
# options, which is compiled anew; it is one of gm2's options that change nothing a program does.
m2_flags() {
    m2_options=${M2FLAGS-"-fsoft-check-all -g"}
    M2_FLAGS=
    case $- in
        *f*) m2_globbing= ;;
        *) m2_globbing=1 ;;
    esac
    set -f
    for m2_option in $m2_options; do
        m2_quote "$m2_option"
        M2_FLAGS="$M2_FLAGS $M2_QUOTED"
    done
    [ -z "$m2_globbing" ] || set +f
    m2_key=$(printf '%s' "$m2_options" | cksum)
    M2_FLAGS_MARK=-frandom-seed=m2flags-${m2_key%% *}-${m2_key##* }
}
m2_flags

# Lines of the listing are taken apart in place, never read one byte at a time from a here
# document: the listing of a large program is long, and every tool goes over it more than once.
M2_IFS=$IFS
M2_NL='
'

# Sets M2_F1 … M2_F6 to the tab-separated fields of listing line $1 (empty when missing).
m2_fields() {
    m2_unsplit="$1						"
    M2_F1=${m2_unsplit%%'	'*}
    m2_unsplit=${m2_unsplit#*'	'}
    M2_F2=${m2_unsplit%%'	'*}
    m2_unsplit=${m2_unsplit#*'	'}
    M2_F3=${m2_unsplit%%'	'*}
    m2_unsplit=${m2_unsplit#*'	'}
    M2_F4=${m2_unsplit%%'	'*}
    m2_unsplit=${m2_unsplit#*'	'}
    M2_F5=${m2_unsplit%%'	'*}
    m2_unsplit=${m2_unsplit#*'	'}
    M2_F6=${m2_unsplit%%'	'*}
}

# Sets M2_ABSOLUTE to folder $1 as an absolute path.
m2_absolute() {
    case $1 in
        /*) M2_ABSOLUTE=$1 ;;
        .) M2_ABSOLUTE=$PWD ;;
        *) M2_ABSOLUTE=$PWD/${1#./} ;;
    esac
}

# Sets M2_FOLDER to zelkated in the first of the folders $@ that is absolute and holds, or can be
# given, a zelkated of this user's own: a folder, not a link, owned by the user, and entered by
# nobody else (the checks the editor makes on its own per-user folders). False when none does.
m2_user_folder() {
    for m2_base in "$@"; do
        case $m2_base in
            /*) ;;
            *) continue ;;
        esac
        M2_FOLDER=${m2_base%/}/zelkated
        if [ ! -e "$M2_FOLDER" ] && [ ! -L "$M2_FOLDER" ]; then
            mkdir -p -m 700 "$m2_base" 2>/dev/null
            mkdir -m 700 "$M2_FOLDER" 2>/dev/null
        fi
        if [ -d "$M2_FOLDER" ] && [ ! -L "$M2_FOLDER" ] && [ -O "$M2_FOLDER" ]; then
            case $(ls -ld "$M2_FOLDER") in
                drwx------*) return 0 ;;
            esac
        fi
    done
    M2_FOLDER=
    return 1
}

# Sets M2_CACHE to the folder of the objects of modules in folders this user cannot write (such as
# a library shared by a class), one folder per dialect below it: $XDG_CACHE_HOME/zelkated/gm2,
# else ~/.cache/zelkated/gm2; false when there is none. Looked for once, when first needed.
m2_cache_folder() {
    if [ -z "${M2_CACHE_SOUGHT-}" ]; then
        M2_CACHE_SOUGHT=1
        if m2_user_folder "${XDG_CACHE_HOME-}" "${HOME:+$HOME/.cache}"; then
            M2_CACHE=$M2_FOLDER/gm2
        fi
    fi
    [ -n "$M2_CACHE" ]
}
M2_CACHE=
M2_CACHE_SOUGHT=

# Sets M2_CACHED to the folder in the cache of dialect $2 for the objects of folder $1: the
# folder's absolute path below the folder of the dialect and the options, so no two folders share
# one, and an object compiled with other options is never found.
m2_cached_folder() {
    m2_absolute "$1"
    M2_CACHED=$M2_CACHE/$2${M2_FLAGS_MARK#*m2flags}$M2_ABSOLUTE
}

# Sets M2_OBJECT to where a compile in dialect $2 leaves the object of source $1: beside it, or
# in the cache when the user cannot write there (beside it still when there is no cache).
# M2_IN_CACHE tells which; M2_WRITABLE whether the object can be made there.
m2_target() {
    M2_OBJECT=${1%.*}.o
    M2_IN_CACHE=0
    M2_WRITABLE=1
    case $1 in
        */*) m2_folder=${1%/*} ;;
        *) m2_folder=. ;;
    esac
    if [ ! -w "$m2_folder" ]; then
        if m2_cache_folder; then
            m2_cached_folder "$m2_folder" "$2"
            M2_OBJECT=$M2_CACHED/${M2_OBJECT##*/}
            M2_IN_CACHE=1
        else
            M2_WRITABLE=0
        fi
    fi
}

# True when object $3 is older than source $1 or its definition module $2 (which may be empty).
m2_stale() {
    [ "$1" -nt "$3" ] || { [ -n "$2" ] && [ "$2" -nt "$3" ]; }
}

# Sets M2_OBJECT to the object that a program in dialect $4 uses for source $1 (definition module
# $2, beside it an object of dialect $3, empty when none, compiled with other options when $5 is
# "otras"), and M2_STATE to "current", "stale", "missing", "other" (of the other dialect) or
# "options" (compiled with other options), M2_IN_CACHE and M2_WRITABLE as m2_target does. In a
# folder the user cannot write, the object beside the source serves while the cache has none and
# it is up to date, of the program's dialect and compiled with the current options.
m2_place() {
    m2_target "$1" "$4"
    m2_dialect=$4
    m2_flagged=
    if [ "$M2_IN_CACHE" -eq 1 ] && [ ! -f "$M2_OBJECT" ] && [ "$3" = "$4" ] && [ -z "$5" ] &&
        ! m2_stale "$1" "$2" "${1%.*}.o"; then
        M2_OBJECT=${1%.*}.o
        M2_IN_CACHE=0
    elif [ "$M2_IN_CACHE" -eq 0 ]; then
        m2_dialect=$3
        m2_flagged=$5
    fi
    if [ ! -f "$M2_OBJECT" ]; then
        M2_STATE=missing
    elif [ "$m2_dialect" != "$4" ]; then
        M2_STATE=other
    elif [ -n "$m2_flagged" ]; then
        M2_STATE=options
    elif m2_stale "$1" "$2" "$M2_OBJECT"; then
        M2_STATE=stale
    else
        M2_STATE=current
    fi
}

# Sets M2_DIALECT to the dialect of the object of source $1 that has one beside it of dialect $2
# (empty when none) or, in a folder the user cannot write, in the cache; empty when there is none.
m2_object_dialect() {
    M2_DIALECT=$2
    m2_target "$1" iso
    if [ "$M2_IN_CACHE" -eq 1 ]; then
        for m2_dialect in iso pim; do
            m2_target "$1" "$m2_dialect"
            if [ -f "$M2_OBJECT" ]; then
                M2_DIALECT=$m2_dialect
                return
            fi
        done
    fi
}

# Sets M2_INCLUDES to the quoted -I options: the current directory first, so that no library module
# shadows a local one, then the user's own folders of M2LIB as the "folder" lines of listing $2 give
# them; gm2's own come after them through -flibs. $1 is "compile" or "link"; for "link", the
# objects of dialect $3 in the cache come before the folders they belong to, and folders are made
# safe for the linker.
m2_includes() {
    M2_INCLUDES=
    m2_include . "$1" "$3"
    IFS=$M2_NL
    for m2_line in $2; do
        IFS=$M2_IFS
        case $m2_line in
            folder'	'*) m2_include "${m2_line#*	}" "$1" "$3" ;;
        esac
    done
    IFS=$M2_IFS
}

# Adds folder $1 to M2_INCLUDES, for $2 ("compile" or "link") in dialect $3.
m2_include() {
    m2_dir=$1
    if [ "$2" = link ]; then
        if [ ! -w "$m2_dir" ] && m2_cache_folder; then
            m2_cached_folder "$m2_dir" "$3"
            m2_keep=$m2_dir
            m2_dir=$M2_CACHED
            m2_link_safe_dir
            m2_quote "-I$m2_dir"
            M2_INCLUDES="$M2_INCLUDES $M2_QUOTED"
            m2_dir=$m2_keep
        fi
        m2_link_safe_dir
    fi
    m2_quote "-I$m2_dir"
    M2_INCLUDES="$M2_INCLUDES $M2_QUOTED"
}

# Refuses, on behalf of tool $1, a listing $2 that names a file where the compiler would look for a
# module and that is not a regular file: the compiler would wait on a FIFO, or read a device
# forever. False after the refusal.
m2_refuse_special() {
    m2_special=0
    IFS=$M2_NL
    for m2_line in $2; do
        IFS=$M2_IFS
        case $m2_line in
            special'	'*)
                m2_fields "$m2_line"
                if [ "$M2_F4" = carpeta ]; then
                    printf '%s: %s es una carpeta, no un m\363dulo.\n' "$1" "$M2_F3"
                else
                    printf '%s: %s no es un m\363dulo: no es un fichero normal.\n' "$1" "$M2_F3"
                fi
                m2_special=1
                ;;
        esac
    done
    IFS=$M2_IFS
    [ "$m2_special" -eq 0 ]
}

# Sets M2_DIALECT_OPTIONS to the options of dialect $1 (pim or iso) and the order in which its
# libraries are searched: InOut lives in log, and pim needs iso to link.
m2_dialect_options() {
    case $1 in
        iso) M2_DIALECT_OPTIONS="-fiso -flibs=iso,pim,log" ;;
        *) M2_DIALECT_OPTIONS="-flibs=pim,log,iso" ;;
    esac
}

# Sets M2_OTHER to the other dialect than $1.
m2_other_dialect() {
    case $1 in
        iso) M2_OTHER=pim ;;
        *) M2_OTHER=iso ;;
    esac
}

# Sets M2_NAME to the name of dialect $1 in messages.
m2_dialect_name() {
    case $1 in
        iso) M2_NAME=ISO ;;
        *) M2_NAME=PIM ;;
    esac
}

# Runs gm2 on source $1 in dialect $2 with the remaining arguments and the search path; after a
# first argument "exec", in place of the shell, for a command substitution that holds nothing else.
# "-x modula-2" because gm2 takes a file whose extension is not exactly ".mod" for linker input
# and silently compiles nothing; the object records the options, so its dialect can be told.
m2_gm2() {
    m2_exec=
    if [ "$1" = exec ]; then
        m2_exec=exec
        shift
    fi
    m2_dialect_options "$2"
    m2_extensions "$1"
    m2_path "$1"
    shift 2
    eval "$m2_exec gm2 $M2_DIALECT_OPTIONS -frecord-gcc-switches $M2_FLAGS_MARK $M2_FLAGS" \
        "-fdiagnostics-plain-output" \
        "$M2_INCLUDES -x modula-2 $M2_EXTENSIONS \"\$@\" \"\$M2_PATH\"" 2>&1
}

# Takes the next folder of M2LIB off m2_rest (set to $M2LIB first) into m2_dir, which may be
# empty; false when none is left.
m2_next_lib_folder() {
    [ -n "$m2_rest" ] || return 1
    m2_dir=${m2_rest%%:*}
    case $m2_rest in
        *:*) m2_rest=${m2_rest#*:} ;;
        *) m2_rest= ;;
    esac
}

# Prints every module that source $1 depends on, and the user's own folders of M2LIB, as
# gm2-imports.awk describes; with $2, into that file after the line $3, and $4 set, prints
# GENMAKE's report instead. The folders searched are the source's and those of M2LIB, made safe
# from option parsing (and named so to the awk program too). gm2 tells its library root, then find
# lists what its folders and the searched ones hold, through a pipe to the awk program, which starts
# meanwhile; only names that a module's files can have are listed.
m2_dependencies() {
    m2_search=.
    m2_folders=.
    m2_rest=$M2LIB
    while m2_next_lib_folder; do
        if [ -n "$m2_dir" ]; then
            m2_path "$m2_dir"
            m2_search="$m2_search:$M2_PATH"
            m2_quote "$M2_PATH"
            m2_folders="$m2_folders $M2_QUOTED"
        fi
    done
    {
        m2_root=$(gm2 -print-file-name=m2)
        printf '%s\n' "$m2_root"
        eval "find -H \"\$m2_root/m2pim\" \"\$m2_root/m2log\" \"\$m2_root/m2iso\" $m2_folders" \
            "-mindepth 1 -maxdepth 1 ! -name '*[!A-Za-z0-9_.]*' -printf '%Y\t%H\t%f\n'" 2>/dev/null
    } | M2_FLAGS_MARK=$M2_FLAGS_MARK M2_SOURCE=$1 M2_SEARCH=$m2_search M2_LISTING=${2-} M2_HEADER=${3-} M2_REPORT=${4-} \
        awk -f "$M2_TOOLS/gm2-imports.awk"
}

# GENMAKE hands its listing over to the M2COMP that the compile script runs next, so that the
# listing is made once a compile. The hand-over lives in this user's private folder, the one the
# editor keeps its scripts in when it cannot write beside itself, never beside the sources (where
# anyone who can write there could plant a link or a FIFO, or a listing of their own): a file named
# after the source's path, written whole under another name and renamed into place, after a first
# line that names the script (its process), the source's path and M2LIB. M2COMP takes it only when
# it is a regular file of this user's own, from the same script, for the same source and M2LIB,
# whole (it ends with the "program" line), and newer than every file read for it and every folder
# searched for it (a file changed in the same tick of the clock counts as changed); otherwise it
# makes a listing of its own, as it does when there is no private folder.

# Sets M2_HANDOVER to the hand-over file of source $1, and M2_NOTE to the file noting the dialect
# the source's program has; true when there is a private folder.
m2_handover_file() {
    m2_user_folder "${XDG_RUNTIME_DIR-}" "${XDG_CACHE_HOME-}" "${HOME:+$HOME/.cache}" || return 1
    m2_key=$(printf '%s' "$PWD/$1" | cksum)
    M2_HANDOVER=$M2_FOLDER/gm2-listado-${m2_key%% *}-${m2_key##* }
    M2_NOTE=$M2_FOLDER/gm2-dialecto-${m2_key%% *}-${m2_key##* }
}
M2_NOTE=

# Sets M2_DIALECT to the dialect noted for the program (see m2_handover_file), empty when none.
m2_noted_dialect() {
    M2_DIALECT=
    if [ -n "$M2_NOTE" ] && [ -f "$M2_NOTE" ] && [ ! -L "$M2_NOTE" ] && [ -O "$M2_NOTE" ]; then
        read -r M2_DIALECT <"$M2_NOTE"
        case $M2_DIALECT in
            iso | pim) ;;
            *) M2_DIALECT= ;;
        esac
    fi
}

# Notes dialect $1 as the program's, written whole under another name and renamed into place.
m2_note_dialect() {
    if [ -n "$M2_NOTE" ] && m2_new=$(mktemp "$M2_NOTE.XXXXXX" 2>/dev/null); then
        echo "$1" >"$m2_new"
        mv -f -T "$m2_new" "$M2_NOTE" 2>/dev/null || rm -f "$m2_new"
    fi
}

# Prints GENMAKE's report on the dependencies of source $1, and hands them over; false when one is
# found nowhere.
m2_report_dependencies() {
    if m2_handover_file "$1" && m2_new=$(mktemp "$M2_HANDOVER.XXXXXX" 2>/dev/null); then
        m2_dependencies "$1" "$m2_new" "$PPID	$PWD/$1	$M2LIB" report
        m2_status=$?
        mv -f -T "$m2_new" "$M2_HANDOVER" 2>/dev/null || rm -f "$m2_new"
        return "$m2_status"
    fi
    m2_dependencies "$1" /dev/null "" report
}

# Sets listing to the one handed over for source $1; false when there is none to take.
m2_take_listing() {
    m2_handover_file "$1" || return 1
    m2_handover=$M2_HANDOVER
    [ -f "$m2_handover" ] && [ ! -L "$m2_handover" ] && [ -O "$m2_handover" ] || return 1
    m2_current_listing "$1"
    m2_taken=$?
    # Looked at once: what the next compile needs, its GENMAKE hands over anew.
    rm -f "$m2_handover"
    return "$m2_taken"
}

# Sets listing to hand-over $m2_handover for source $1; false when it does not serve.
m2_current_listing() {
    listing=$(cat "$m2_handover") || return 1
    [ "$m2_handover" -nt "$1" ] && [ "$m2_handover" -nt . ] || return 1
    m2_rest=$M2LIB
    while m2_next_lib_folder; do
        if [ -n "$m2_dir" ] && [ ! "$m2_handover" -nt "$m2_dir" ]; then
            return 1
        fi
    done
    [ "${listing%%"$M2_NL"*}" = "$PPID	$PWD/$1	$M2LIB" ] || return 1
    listing=${listing#*"$M2_NL"}
    case ${listing##*"$M2_NL"} in
        program'	'*) ;;
        *) return 1 ;;
    esac
    IFS=$M2_NL
    for m2_line in $listing; do
        case $m2_line in
            read'	'*)
                if [ ! "$m2_handover" -nt "${m2_line#*	}" ]; then
                    IFS=$M2_IFS
                    return 1
                fi
                ;;
        esac
    done
    IFS=$M2_IFS
}

# Sets M2_LINE and M2_COLUMN (from 1) to where source $2 names module $1 in its heading
# ("MODULE $1"); false when it does not. gm2l reads a heading it cannot parse (a pragma before
# MODULE) as some other word, so its name for the module is taken only when the source says so
# itself.
m2_heading_place() {
    case $1 in
        '' | [!A-Za-z]* | *[!A-Za-z0-9_]*) return 1 ;;
    esac
    m2_path "$2"
    m2_found=$(awk -v name="$1" '
        match(" " $0 " ", "[^A-Za-z0-9_]MODULE[ \t]+" name "[^A-Za-z0-9_]") {
            print NR " " (RSTART + RLENGTH - 2 - length(name))
            exit
        }' "$M2_PATH") || return 1
    [ -n "$m2_found" ] || return 1
    M2_LINE=${m2_found% *}
    M2_COLUMN=${m2_found#* }
}
