# Lists the modules a Modula-2 source depends on, reading only the import lists at the head of each
# of the user's own modules; gm2's library modules are named, not followed.
#
# Input, one file a line as find prints "%H<tab>%Y<tab>%l<tab>%f": the folder as it was named, the
# type the file ends at ("f" for a regular file), the target of a link (empty for none), the name.
# ENVIRON holds M2_SOURCE, the source; M2_SEARCH, the folders searched for the user's modules in
# order, separated by ":" ("." first, the source's own); M2_ROOT, gm2's library root, whose
# folders m2pim and m2log hold its PIM and Logitech library, m2iso its ISO one. The extension's
# letter case of the source is looked up first for the other modules too (HOLA.MOD reads COSA.DEF),
# then the lower-case one.
#
# A folder of M2LIB that lies in gm2's library root, or whose definition modules are all links into
# it (the editor's default library), is gm2's own library, not the user's: it is searched for
# nothing, as gm2 reaches its own modules through its library options, in the order of the dialect.
#
# Output, tab-separated, the folders first, then one module a line, the user's own deepest first and
# the source last:
#   folder   PATH         a folder of M2LIB that is the user's own, in search order
#   user     NAME  FILE   a module of a user folder (its .mod, or its .def when it has none)
#   library  NAME  KIND   a module of gm2's library: KIND iso (ISO only), pim (no ISO namesake), both
#   missing  NAME         found nowhere
#   program  NAME  FILE   the source itself, NAME as its heading declares it (empty when unreadable)

BEGIN {
    FS = "\t"
    source = ENVIRON["M2_SOURCE"]
    root = ENVIRON["M2_ROOT"]
    folders = split(ENVIRON["M2_SEARCH"], searched, ":")
    for (f = folders; f >= 1; f--)
        folderNumber[searched[f]] = f
    gm2Kind[root "/m2pim"] = "pim"
    gm2Kind[root "/m2log"] = "pim"
    gm2Kind[root "/m2iso"] = "iso"
    extension = source
    sub(/^.*\./, "", extension)
    defExtension = extension
    gsub(/m/, "d", defExtension); gsub(/o/, "e", defExtension); gsub(/d$/, "f", defExtension)
    gsub(/M/, "D", defExtension); gsub(/O/, "E", defExtension); gsub(/D$/, "F", defExtension)
}

$2 != "f" {
    next
}

$1 in gm2Kind {
    if ($4 ~ /\.def$/)
        inLibrary[gm2Kind[$1], substr($4, 1, length($4) - 4)] = 1
    next
}

$1 in folderNumber {
    f = folderNumber[$1]
    file[f, $4] = $1 == "." ? $4 : $1 "/" $4
    if ($4 ~ /\.[dD][eE][fF]$/) {
        definitions[f]++
        if (index($3, root "/") == 1)
            linksIntoGm2[f]++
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
    if (f in gm2View)
        return ""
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
    for (f = 2; f <= folders; f++) {
        if (searched[f] == root || index(searched[f], root "/") == 1 ||
            (definitions[f] > 0 && linksIntoGm2[f] == definitions[f]))
            gm2View[f] = 1
        else if (folderNumber[searched[f]] == f)
            print "folder\t" searched[f]
    }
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
