# Lists the modules a Modula-2 source depends on, reading only the import lists at the head of each
# of the user's own modules; gm2's library modules are named, not followed.
#
# Input, one file a line as "FOLDER<tab>PATH": FOLDER is the number of a user folder in search
# order (1 is the source's own), "pim" for a definition module of gm2's PIM or Logitech library,
# "iso" for one of its ISO library. The source is ENVIRON["M2_SOURCE"]; its extension's letter case
# is looked up first for the other modules too (HOLA.MOD reads COSA.DEF), then the lower-case one.
#
# Output, one module a line, tab-separated, the user's own deepest first and the source last:
#   user     NAME  FILE   a module of a user folder (its .mod, or its .def when it has none)
#   library  NAME  KIND   a module of gm2's library: KIND iso (ISO only), pim (no ISO namesake), both
#   missing  NAME         found nowhere
#   program  NAME  FILE   the source itself, NAME as its heading declares it (empty when unreadable)

BEGIN {
    FS = "\t"
    source = ENVIRON["M2_SOURCE"]
    extension = source
    sub(/^.*\./, "", extension)
    defExtension = extension
    gsub(/m/, "d", defExtension); gsub(/o/, "e", defExtension); gsub(/d$/, "f", defExtension)
    gsub(/M/, "D", defExtension); gsub(/O/, "E", defExtension); gsub(/D$/, "F", defExtension)
}

{
    base = $2
    sub(/^.*\//, "", base)
    if ($1 == "pim" || $1 == "iso") {
        sub(/\.def$/, "", base)
        inLibrary[$1, base] = 1
    } else {
        file[$1, base] = $2
        if ($1 > folders)
            folders = $1
    }
}

# Feeds one token to the reader of a module's heading and import lists; sets headingDone at the
# first token that belongs to neither.
function token(t) {
    if (state == "heading") {
        if (t == "MODULE")
            state = "name"
    } else if (state == "name") {
        if (t == "FOR" || t == "\"")
            return
        headingName = t
        state = "skipToSemicolon"
    } else if (state == "skipToSemicolon") {
        if (t == ";")
            state = "imports"
    } else if (state == "imports") {
        if (t == "FROM")
            state = "from"
        else if (t == "IMPORT")
            state = "importList"
        else
            headingDone = 1
    } else if (state == "from") {
        imports = imports " " t
        state = "skipToSemicolon"
    } else if (state == "importList") {
        if (t == ";")
            state = "imports"
        else if (t ~ /^[A-Za-z_]/)
            imports = imports " " t
    }
}

# The modules that path imports, blank-separated; sets headingName. Comments nest; pragmas and
# strings are skipped.
function scan(path,    line, depth, pragma, c, i) {
    state = "heading"
    headingName = ""
    headingDone = 0
    imports = ""
    depth = 0
    pragma = 0
    while (!headingDone && (getline line < path) > 0) {
        while (line != "" && !headingDone) {
            if (depth > 0) {
                if (!match(line, /\(\*|\*\)/)) {
                    line = ""
                } else {
                    depth += substr(line, RSTART, 2) == "(*" ? 1 : -1
                    line = substr(line, RSTART + 2)
                }
            } else if (pragma) {
                i = index(line, "*>")
                line = i ? substr(line, i + 2) : ""
                pragma = !i
            } else {
                sub(/^[ \t\r\f]+/, "", line)
                c = substr(line, 1, 1)
                if (line == "") {
                } else if (substr(line, 1, 2) == "(*") {
                    depth = 1
                    line = substr(line, 3)
                } else if (substr(line, 1, 2) == "<*") {
                    pragma = 1
                    line = substr(line, 3)
                } else if (c == "\"" || c == "'") {
                    i = index(substr(line, 2), c)
                    line = i ? substr(line, i + 2) : ""
                    token("\"")
                } else if (match(line, /^[A-Za-z_][A-Za-z0-9_]*/)) {
                    token(substr(line, 1, RLENGTH))
                    line = substr(line, RLENGTH + 1)
                } else {
                    token(c)
                    line = substr(line, 2)
                }
            }
        }
    }
    close(path)
    return imports
}

# The file of name with extension ext (and its lower-case form) in folder f, or "".
function fileOf(f, name, ext, lower) {
    if ((f, name "." ext) in file)
        return file[f, name "." ext]
    if ((f, name "." lower) in file)
        return file[f, name "." lower]
    return ""
}

function visit(name,    f, definition, implementation, list, n, i, kind) {
    if (name in seen)
        return
    seen[name] = 1
    # As the compiler searches: the first folder with the definition module, and the first with
    # the implementation (a program's definitions and implementations may live apart).
    definition = ""
    implementation = ""
    for (f = 1; f <= folders && definition == ""; f++)
        definition = fileOf(f, name, defExtension, "def")
    for (f = 1; f <= folders && implementation == ""; f++)
        implementation = fileOf(f, name, extension, "mod")
    if (definition == "" && implementation == "") {
        kind = (("iso", name) in inLibrary) ? ((("pim", name) in inLibrary) ? "both" : "iso") : \
               ((("pim", name) in inLibrary) ? "pim" : "")
        if (kind == "")
            print "missing\t" name
        else
            print "library\t" name "\t" kind
        return
    }
    list = ""
    if (definition != "")
        list = scan(definition)
    if (implementation != "")
        list = list " " scan(implementation)
    n = split(list, imported, " ")
    for (i = 1; i <= n; i++)
        pending[name, i] = imported[i]
    for (i = 1; i <= n; i++)
        visit(pending[name, i])
    print "user\t" name "\t" (implementation != "" ? implementation : definition)
}

END {
    list = scan(source)
    program = headingName
    seen[program] = 1
    # An implementation module compiled on its own needs what its definition module imports too.
    definition = fileOf(1, program, defExtension, "def")
    if (definition != "" && program != "")
        list = list " " scan(definition)
    n = split(list, imported, " ")
    for (i = 1; i <= n; i++)
        top[i] = imported[i]
    for (i = 1; i <= n; i++)
        visit(top[i])
    print "program\t" program "\t" source
}
