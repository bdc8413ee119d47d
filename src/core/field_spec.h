#pragma once
// A field data specification parsed into its elements. Each typed element keeps what its type
// parsed from the parameter text, so a value request never parses again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace synthor {

// What a field data type parsed from an element's parameter text; each type derives its own.
struct ElementParams {
  virtual ~ElementParams() = default;
};

inline constexpr int32_t kLiteral = 0;

struct SpecElement {
  std::string text;  // a literal without its quotes, or a typed element's parameter text
  int32_t kind = kLiteral;  // 0 for a literal, else the type's position in the table (1 to 8)
  std::unique_ptr<ElementParams> params;  // typed elements whose check passed
};

struct FieldSpec {
  std::string text;  // the field data specification as written (normalised)
  std::vector<SpecElement> elements;
};

}  // namespace synthor
