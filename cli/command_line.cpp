/*
 * Turns the program's arguments into one run of one subcommand and an exit status. RunCommandLine
 * builds the application, has the commands registered from one table, and parses; the chosen
 * command does its work in a callback during that parse. Parse errors are worded here and give the
 * usage status, while other exceptions go to ReportError. The messages that list commands read
 * them from the application, so they depend on every command being registered whenever the first
 * argument names none.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/missing_values.h"
#include "cli/version_text.h"

namespace orvane::cli {

namespace {

// `name` has to equal the name under which `add` registers its subcommand, because
// RegisterCommandOf compares it with the first argument before that subcommand exists. With a
// different name the match fails and all commands are set up instead.
struct CommandEntry {
    std::string_view name;
    void (*add)(CLI::App& app);
};

// In the order of the help's list.
constexpr CommandEntry kCommands[] = {
    {"point", AddPointCommand},
    {"batch", AddBatchCommand},
    {"slant", AddSlantCommand},
    {"map", AddMapCommand},
    {"ionex", AddIonexCommand},
    {"curve", AddCurveCommand},
    {"f107", AddF107Command},
    {"compare", AddCompareCommand},
    {"effective-f107", AddEffectiveF107Command},
};

}  // namespace

void RegisterCommands(CLI::App& app) {
    for (const CommandEntry& command : kCommands) command.add(app);
    // Both calls follow the loop, since they are handed the application and options added
    // afterwards would not be in it yet.
    RefuseOptionNamesAsValues(app);
    RefuseEmptyFileNames(app);
}

// `orvane batch --input a.csv` sets up batch alone. `orvane --help`, a mistyped `orvane bach` and
// a bare `orvane` match no entry and get all commands, which the help and the error messages need
// for their lists.
void RegisterCommandOf(CLI::App& app, int argc, const char* const* argv) {
    if (argc > 1) {
        for (const CommandEntry& command : kCommands) {
            if (command.name != argv[1]) continue;
            command.add(app);
            RefuseOptionNamesAsValues(app);
            RefuseEmptyFileNames(app);
            return;
        }
    }
    RegisterCommands(app);
}

namespace {

constexpr const char* kDescription =
    "ORVANE 4: vertical Total Electron Content (TEC) of the ionosphere from an empirical model,\n"
    "and TEC along a receiver's line of sight on a thin shell.\n"
    "Numbers are written with \".\" as decimal separator.";

std::string CommandNames(CLI::App& app) {
    std::string names;
    // The filter that accepts everything matters: without a filter CLI11 returns only the
    // subcommands found on the command line, not those registered.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names += names.empty() ? "" : ", ";
        names += command->get_name();
    }
    return names;
}

// The arguments that no command or option took, in the order given (CLI11's own message lists
// them backwards). A first argument that is no option and no command is a mistyped command.
std::string UnexpectedArgumentsMessage(CLI::App& app) {
    const std::vector<std::string> left = app.remaining(true);
    // `orvane bach --lat 45` is reported as the unknown command 'bach'. Once a command was
    // recognised, or when the first leftover starts with '-', the leftovers are listed instead.
    if (app.get_subcommands().empty() && !left.empty() && !left.front().starts_with('-'))
        return "unknown command '" + left.front() + "': the commands are " + CommandNames(app);
    std::string message = left.size() > 1 ? "The following arguments were not expected:"
                                          : "The following argument was not expected:";
    for (const std::string& argument : left) message += " " + argument;
    return message;
}

int ReportParseError(CLI::App& app, const CLI::ParseError& error) {
    // Help and version requests are not errors: CLI11 prints them on stdout.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    // Leftover arguments are the one kind of parse error worded here; the others keep CLI11's
    // text.
    const std::string message = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr
                                    ? UnexpectedArgumentsMessage(app)
                                    : std::string(error.what());
    std::cerr << "orvane: " << message << " (see --help)\n";
    return kExitUsage;
}

std::string MissingCommandMessage(CLI::App& app) {
    return "a command is needed: one of " + CommandNames(app) + " (see --help)";
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
    try {
        CLI::App app(kDescription, "orvane");
        RegisterCommandOf(app, argc, argv);
        app.set_version_flag("--version", OrvaneVersionText,
                             "the version, and the coefficient file and F10.7 tables used when "
                             "no option names them");
        // Zero is allowed so that a missing command gets the message of MissingCommandMessage
        // below.
        app.require_subcommand(0, 1);  // one command a run: a second name is a mistake, not a chain
        const std::vector<std::string> arguments = SplitEmptyOptionValues(argc, argv);
        std::vector<const char*> pointers;
        // The pointers refer into the strings of `arguments`, which must stay alive and unchanged
        // until parse returns.
        for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
        try {
            app.parse(static_cast<int>(pointers.size()), pointers.data());
        } catch (const CLI::ParseError& error) {
            return ReportParseError(app, error);
        }
        // Help and version requests do not get here: CLI11 raises them as parse errors, and they
        // return above with the success status.
        if (app.get_subcommands().empty()) throw UsageError(MissingCommandMessage(app));
        return kExitSuccess;
    } catch (const std::exception& error) {
        return ReportError(error);
    } catch (...) {
        std::cerr << "orvane: unexpected error\n";
        return kExitFailure;
    }
}

}  // namespace orvane::cli
