#pragma once
// Splits an SQL script in Firebird's script dialect into commands, without a server: statements end
// at the terminator (";" until SET TERM changes it), and a terminator inside a string literal, a
// quoted name or a comment is part of the text. The script's own commands (COMMIT, ROLLBACK,
// SET TERM, SET AUTODDL, ...) are recognised; commands that only an interactive tool can carry out
// are refused before anything runs, naming the line.
#include "core/Exceptions.h"

#include <QString>

#include <vector>

namespace auditra::dbtools {

// A script the runner refuses; the message names the line.
class EScriptError : public Exception {
public:
    using Exception::Exception;
};

struct ScriptCommand {
    enum class Kind {
        Statement, // sent to the server as written
        Commit,
        CommitRetain,
        Rollback,
        RollbackRetain,
        SetAutoDdl, // `on` tells the new setting
        SetBail,    // stop at the first failure
        Exit,       // the script ends, its work committed
        Quit,       // the script ends, its work rolled back
        Ignored,    // settings of an interactive tool's display; nothing to do here
    };
    Kind kind = Kind::Statement;
    QString text; // the statement without its terminator, trimmed
    int line = 1; // where it begins (the first character that is not blank or a comment)
    bool on = true;
};

std::vector<ScriptCommand> parseScript(const QString& script);

} // namespace auditra::dbtools
