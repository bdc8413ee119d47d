#pragma once
// The schema: databases with their fields, and the @GENERATE and @ORDER entries.

namespace synthor {

struct SchemaState {};

}  // namespace synthor
