#include "cli/missing_values.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <set>
#include <string_view>

namespace orvane::cli {

namespace {

bool IsEmptyLongOptionValue(std::string_view argument) {
    return argument.size() > 3 && argument.starts_with("--") && argument.ends_with('=') &&
           argument.find('=') == argument.size() - 1;
}

// "--name" and "--name=value" give "--name"; "-x" stays as it is.
std::string_view OptionPart(std::string_view argument) {
    return argument.substr(0, argument.find('='));
}

std::set<std::string, std::less<>> OptionNames(const CLI::App& command) {
    std::set<std::string, std::less<>> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) names.insert("--" + name);
        for (const std::string& name : option->get_snames()) names.insert("-" + name);
    }
    return names;
}

CLI::Validator NotAnOptionName(std::set<std::string, std::less<>> names) {
    auto shared = std::make_shared<const std::set<std::string, std::less<>>>(std::move(names));
    return CLI::Validator(
        [shared](std::string& value) -> std::string {
            if (!value.starts_with('-') || !shared->contains(OptionPart(value))) return {};
            return "the value is missing ('" + value + "' is the next option)";
        },
        "");  // no description: the help shows the option's type name alone
}

CLI::Validator NotEmpty(const std::string& what) {
    return CLI::Validator(
        [what](std::string& value) -> std::string {
            return value.empty() ? "'' is not " + what : std::string();
        },
        "");  // no description: the help shows the option's type name alone
}

}  // namespace

std::vector<std::string> SplitEmptyOptionValues(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i > 0 && IsEmptyLongOptionValue(argument)) {
            arguments.emplace_back(argument.substr(0, argument.size() - 1));
            arguments.emplace_back();
        } else {
            arguments.emplace_back(argument);
        }
    }
    return arguments;
}

void RefuseOptionNamesAsValues(CLI::App& app) {
    for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        const CLI::Validator validator = NotAnOptionName(OptionNames(*command));
        for (CLI::Option* option : command->get_options()) {
            if (option->get_items_expected_max() > 0) option->check(validator);
        }
    }
}

void RefuseEmptyFileNames(CLI::App& app) {
    const CLI::Validator file = NotEmpty("a file name"), folder = NotEmpty("a folder name");
    for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        for (CLI::Option* option : command->get_options()) {
            const std::string type = option->get_type_name();
            if (type == "FILE") option->check(file);
            if (type == "DIR") option->check(folder);
        }
    }
}

}  // namespace orvane::cli
