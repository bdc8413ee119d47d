#pragma once
// The schema: databases with their fields, and the @GENERATE and @ORDER entries. The records
// are made while the definition loads, checked and linked after it (check_schema), ordered
// (order_databases), and then drive the record generation, which reads them only: what
// changes from record to record is the generation state's. Every record stays where it was
// made until the run ends, so the pointers between them hold.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/field_spec.h"

namespace synthor {

struct CHOICE_DEF;
struct DB_DEF;
struct FILE_DEF;

inline constexpr int32_t kMaxFieldSize = 512;

enum FieldKind : int32_t {
  kKeyField = 1,
  kPrimaryKeyField = 2,
  kSecondaryKeyField = 3,
  kDataField = 4,
};

enum ExistsAction : int32_t { kReplaceFile = 1, kQuitIfExists = 2 };

// cond_trigger of a DATA field: no condition, DO or SKIP. A PF-KEY has 0 with a percentage
// and kConditionDo with a condition.
enum ConditionTrigger : int32_t { kNoCondition = 0, kConditionDo = 1, kConditionSkip = 2 };

enum ConditionType : int32_t { kConditionData = 1, kConditionChoice = 2, kConditionValue = 3 };

enum ValueItemKind : int32_t { kValueText = 1, kValueNumber = 2, kValueRange = 3 };

// One VALUE item of a condition, as written (without its double quotes).
struct ConditionItem {
  std::string text;
  int32_t kind = 0;
  long low = 0;   // a number item's number, or the low end of a range
  long high = 0;  // the high end of a range
};

// The operands of a condition, by cond_type.
struct ConditionOperands {
  int32_t data_flag = 0;             // DATA 1 (a value is present), NODATA 0 (it is empty)
  CHOICE_DEF* choice = nullptr;      // CHOICE: the named choice list
  std::vector<ConditionItem> items;  // VALUE: the items in written order
};

struct FIELD_DEF {
  int32_t kind = 0;  // FieldKind
  std::string name;
  int32_t position = 0;             // the field's number among all fields of the schema
  int32_t size = 0;                 // KEY and DATA: 1 to 512; foreign keys take their KEY's size
  int32_t percent = 0;              // DATA: 0 to 100; PF-KEY: chance of a child group; KEY: 100
  FIELD_DEF* cond_field = nullptr;  // the DATA field the condition reads
  int32_t cond_trigger = 0;         // ConditionTrigger
  // As written ("name;condition"); after check_schema only the condition field's name.
  std::string cond_text;
  int32_t cond_type = 0;  // ConditionType
  ConditionOperands cond_values;
  // KEY and DATA: the field data specification and its elements (a KEYCOUNT key has none);
  // PF-KEY and SF-KEY: the link "DBname;Fname" as text, without elements.
  FieldSpec data_spec;
  bool counted = false;  // KEY: KEYCOUNT counts the keys 1, 2, 3, ...

  DB_DEF* ref_db = nullptr;      // PF-KEY, SF-KEY: the database the link names
  FIELD_DEF* ref_key = nullptr;  // PF-KEY, SF-KEY: the KEY field of ref_db
  int32_t min = 0;               // PF-KEY: fewest child records per parent record
  int32_t max = 0;               // PF-KEY: most child records per parent record

  bool has_condition() const { return cond_trigger != kNoCondition; }
};

// One entry of a database's child list.
struct DB_ORDER_DEF {
  DB_DEF* db = nullptr;
};

struct DB_DEF {
  std::string name;
  int32_t position = 0;  // in definition order, from 0
  std::string file_name;
  int32_t output_type = 0;     // index in the output type table
  int32_t exists_action = 0;   // ExistsAction
  uint32_t generate_count = 0;  // top-level databases only
  int32_t data_count = 0;
  std::vector<std::unique_ptr<FIELD_DEF>> fields;  // definition order
  std::vector<FIELD_DEF*> output_order;            // the fields a record writes, in order
  FIELD_DEF* key_field = nullptr;
  int32_t fk_count = 0;
  int32_t pf_count = 0;
  int32_t sf_count = 0;
  FIELD_DEF* pf_field = nullptr;
  std::vector<DB_ORDER_DEF> children;  // the databases whose PF-KEY refers here
  bool placed = false;                 // working mark while the order is made
};

struct GENERATE_DEF {
  std::string name;  // emptied once the entry has been matched with its database
  int32_t records = 0;
};

struct ORDER_DEF {
  std::string name;
  std::string fields;  // field names separated by ";"
};

struct SchemaState {
  std::vector<std::unique_ptr<DB_DEF>> databases;  // definition order
  // Each database by its name (a view of the name its record holds), so that a definition of
  // many databases finds each in one look-up.
  std::unordered_map<std::string_view, DB_DEF*> database_names;
  int32_t field_count = 0;                         // the fields of every database
  DB_DEF* current = nullptr;  // the latest @DATABASE; during the checks the one checked
  std::vector<std::unique_ptr<GENERATE_DEF>> generates;
  // Each @GENERATE by the database name it was given (its entry's name is emptied later).
  std::unordered_map<std::string, GENERATE_DEF*> generate_names;
  std::vector<std::unique_ptr<ORDER_DEF>> orders;
  // The top-level databases in the order their records are made.
  std::vector<DB_DEF*> execution_order;
  // The databases with a PF-KEY, each after every database its foreign keys refer to.
  std::vector<DB_DEF*> dependency_order;
};


}  // namespace synthor
