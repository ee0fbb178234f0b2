// How rvxinfo prints its `key: value` lines.
#include "InfoReport.h"
#include "NumberText.h"

namespace rvx::info {

// Every other printer method ends here, writing exactly one "key: value" line.
void InfoPrinter::Text(const std::string& key, const std::string& value) {
  out_ << key << ": " << value << '\n';
}

void InfoPrinter::Number(const std::string& key, float value) { Text(key, TextBoxNumber(value)); }

void InfoPrinter::Count(const std::string& key, std::int64_t value) {
  Text(key, TextBoxNumber(value));
}

// Values are space-separated; an empty list prints "key: " and nothing after it.
void InfoPrinter::Numbers(const std::string& key, std::initializer_list<float> values) {
  std::string text;
  for (float v : values) {
    if (!text.empty()) text += ' ';
    text += TextBoxNumber(v);
  }
  Text(key, text);
}

}  // namespace rvx::info
