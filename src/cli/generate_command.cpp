// vema generate: the problem generator from the command line.
#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/terminal_ui.h"
#include "common/random.h"
#include "common/text_file.h"
#include "generator/generator.h"

namespace vema::cli {
namespace {

struct GenerateOptions {
  std::string out;
  bool one_stage = false;
  std::optional<uint64_t> seed;
  // One text per generator field, read as the window reads its edit fields.
  std::array<std::string, kGeneratorFieldCount> texts;
};

// For the basic method the name given with -o picks the filter entry: a name
// ending in .txt selects the text file entry, any other the input file entry.
int filter_entry(const std::string& path) { return has_extension(path, ".txt") ? 2 : 1; }

std::string field_name(const char* label) {
  std::string name;
  for (const char* c = label; *c != '\0'; ++c) {
    if (*c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += *c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  return name;
}

std::string help_text(size_t index) {
  const auto& rules = generator_field_rules();
  const GeneratorFieldRule& rule = rules[index];
  std::string help = field_name(rule.label);
  if (help == "Max. deviation" && index > 0) {
    help += " (%) of " + field_name(rules[index - 1].label);
  }
  // The field takes 0, but a problem without machines is refused when it is
  // generated: say the range that generates.
  const int min = rule.field == GeneratorField::kMachinesAverage ? 1 : rule.leaving.min;
  return help + " [" + std::to_string(min) + " - " + std::to_string(rule.leaving.max) + "]";
}

int run_generate(const GenerateOptions& o) {
  GeneratorParameters parameters;
  bool refused = false;
  const auto& rules = generator_field_rules();
  for (size_t i = 0; i < rules.size(); ++i) {
    if (const auto refusal = check_field_on_leaving(rules[i].field, o.texts[i])) {
      std::cerr << "vema: " << refusal->message << '\n';
      refused = true;
    } else {
      parameters.*rules[i].value = field_text_value(o.texts[i]);
    }
  }
  if (refused) return kExitUsage;
  if (const std::string refusal = generation_refusal(parameters); !refusal.empty()) {
    std::cerr << "vema: " << refusal << '\n';
    return kExitUsage;
  }
  // The name the file will have, checked before anything is drawn.
  const std::string path = o.one_stage || o.out == kStandardStream
                               ? o.out
                               : basic_output_name(o.out, filter_entry(o.out));
  check_outputs({}, {{"--out", path}});
  // With -o - standard output carries the problem alone.
  std::ostream& summary = summary_stream({{"--out", path}}, false);

  SystemClock clock;
  Random rng(clock);
  rng.set_fixed_seed(o.seed);
  TerminalUi ui(std::cerr);
  std::string text;
  GenerationReport report;
  const GenerationMethod method =
      o.one_stage ? GenerationMethod::kOneStage : GenerationMethod::kBasic;
  if (generate_input_text(parameters, method, rng, ui, text, &report) != kGenerateDone) {
    return kExitUsage;  // the generator has said why
  }
  if (const FileResult written = write_output(path, text); !written) {
    std::cerr << "vema: " << cannot_write_output_message(path, written) << std::endl;
    return 3;
  }
  summary << "Generated problem (" << (o.one_stage ? "Spec: one machine" : "Basic Method")
          << ") written to " << output_name(path) << '\n'
          << "Machines: " << report.machines << '\n'
          << "Orders: " << report.orders << '\n'
          << "Setup types: " << report.setup_types << '\n'
          << "Jobs: " << report.jobs << '\n';
  return 0;
}

}  // namespace

void add_generate_command(CLI::App& app) {
  auto o = std::make_shared<GenerateOptions>();
  CLI::App* s = app.add_subcommand("generate", "Write a random scheduling problem");
  add_output_option(*s, "-o,--out", o->out,
                    "Input file to write, - for standard output; the basic method replaces its "
                    "extension by .sif, or by .txt when it ends in .txt")
      ->required();
  s->add_flag("--one-stage", o->one_stage,
              "Spec: one machine (technology step 1 only; the name is used unchanged)");
  add_seed_option(*s, o->seed);
  const auto& rules = generator_field_rules();
  for (size_t i = 0; i < rules.size(); ++i) {
    o->texts[i] = default_field_text(rules[i].field);
    s->add_option(std::string("--") + rules[i].option, o->texts[i], help_text(i))
        ->type_name("INT")
        ->capture_default_str();
  }
  s->callback([o] { throw CommandDone{run_generate(*o)}; });
}

}  // namespace vema::cli
