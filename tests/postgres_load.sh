#!/usr/bin/env bash
# Loads the SQL and the CSV files of one definition into a PostgreSQL server of its own (a
# cluster in a temporary folder, reached only through a Unix socket there): the SQL files with
# psql -f, the CSV files with \copy ... CSV HEADER into the tables that the CSV run's schema
# files (NAME.CSV.SQL) declare, both as they are.
# Both loads must succeed with every key and foreign key enforced, every foreign key must find
# its row, and every row must read back as the COMMA file of the same seed writes it, its
# code page 437 bytes read as the characters they stand for. The CSV and SQL files are UTF-8,
# which the UTF8 database takes as it is: no client encoding is set.
#
# The union of the shards of a run (SYNTHOR_SHARDS) loads the same way, shard after shard.
#
# Usage: postgres_load.sh path/to/synthor
set -euo pipefail
export LC_ALL=C

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

[ $# -eq 1 ] || fail "usage: $0 path/to/synthor"
synthor=$(realpath "$1")
[ -x "$synthor" ] || fail "no program at $1"

# The server programs: on the PATH, or where the Debian packages put them.
bindir=""
if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
  bindir=$(dirname "$(command -v initdb)")
else
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
      bindir=$dir
      break
    fi
  done
fi
[ -n "$bindir" ] || fail "the PostgreSQL server programs (initdb, pg_ctl) are not installed;" \
  "install the Debian package postgresql"
psql_program="$bindir/psql"
[ -x "$psql_program" ] || psql_program=$(command -v psql) || fail "psql is not installed"

work=$(mktemp -d /tmp/synthor-pg-XXXXXX)
chmod 755 "$work"
# The server refuses to run as root: then it runs as nobody.
as_server=()
server_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  server_user=nobody
  chown "$server_user" "$work"
  as_server=(runuser -u "$server_user" --)
fi

started=0
finish() {
  if [ "$started" -eq 1 ]; then
    "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap finish EXIT

"${as_server[@]}" "$bindir/initdb" -D "$work/data" -U "$server_user" -E UTF8 --locale=C \
  --auth=trust >"$work/initdb.log" 2>&1 ||
  { cat "$work/initdb.log" >&2; fail "initdb could not make a cluster"; }
if ! "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
  -o "-k $work -c listen_addresses='' -F" start >/dev/null 2>&1; then
  cat "$work/server.log" >&2 || true
  fail "the PostgreSQL server did not start"
fi
started=1

unset PGCLIENTENCODING
export PGHOST=$work PGUSER=$server_user
sql() {  # database, then psql arguments; stops at the first error
  local database=$1
  shift
  "$psql_program" -X -q -v ON_ERROR_STOP=1 -d "$database" "$@"
}
value() {  # database, query: the one value it gives
  sql "$1" -At -c "$2"
}

# The definition: random product codes (one empty), names with commas, quotes, blanks and a
# code page 437 letter; ORDERS under CUSTOMER, ITEMS under ORDERS, both picking products;
# ORDERS' SF-KEY to AGENT never finds a key, AGENT picks customers. AWK gets one record for
# each awkward value in turn, under BASE; LATE picks AWK records. LONE writes only the
# awkward values, so a value stands alone on its line. HIGH holds every byte from 128 to 255.
e=$'\x82'
box=$'\xC9\xCD\xBB'
high=$(printf "$(printf '\\%03o' $(seq 128 255))")
definition() {  # output type, file name extension
  cat <<EOF
SYNTHOR VERSION 1.01
@RANDOMSEED, 2024
@CHOICE, NAMES, "Smith, John"; "O'Neil"; "say \\"hi\\""; "  lead"; "trail  "; "caf$e"; "   "; ""
@CHOICE, CODES, "A1"; "B,2"; "C'3"; ""; "E\\"5"; " F6"
@CHOICE, AWK, "a,b"; "it's"; "\\"\\""; "x\\",\\"y"; "  lead"; "     "; "";
  "caf$e $box"; "\\\\."; "back\\\\slash"
@COUNT, TURN, LIST;AWK, 10
@COUNT, ALONE, LIST;AWK, 10
@DATABASE, PRODUCT, PRODUCT.$2, $1, REPLACE
@FIELD KEY, CODE, 4, CHOICE;;CODES;R
@FIELD DATA, LABEL, 80, 10, CHOICE;;NAMES;R
@GENERATE, PRODUCT, 6
@DATABASE, CUSTOMER, CUSTOMER.$2, $1, REPLACE
@FIELD KEY, CUST_NO, 4, KEYCOUNT
@FIELD DATA, NAME, 90, 12, CHOICE;;NAMES;R
@GENERATE, CUSTOMER, 300
@DATABASE, ORDERS, ORDERS.$2, $1, REPLACE
@FIELD KEY, ORDER_NO, 5, KEYCOUNT
@FIELD PF-KEY, CUSTOMER, CUSTOMER;CUST_NO, 1, 3, 80
@FIELD SF-KEY, PRODUCT, PRODUCT;CODE
@FIELD SF-KEY, AGENT, AGENT;AGENT_ID
@FIELD DATA, NOTE, 50, 10, CHOICE;;NAMES;R
@DATABASE, ITEMS, ITEMS.$2, $1, REPLACE
@FIELD KEY, ITEM_NO, 6, KEYCOUNT
@FIELD PF-KEY, ORDER_NO, ORDERS;ORDER_NO, 1, 4, 100
@FIELD SF-KEY, PRODUCT, PRODUCT;CODE
@FIELD DATA, QTY, 100, 3, INTEGER;;1;999;N
@DATABASE, AGENT, AGENT.$2, $1, REPLACE
@FIELD KEY, AGENT_ID, 3, KEYCOUNT
@FIELD SF-KEY, BEST, CUSTOMER;CUST_NO
@GENERATE, AGENT, 5
@DATABASE, BASE, BASE.$2, $1, REPLACE
@FIELD KEY, B, 2, KEYCOUNT
@FIELD DATA, N, 100, 1, "x"
@GENERATE, BASE, 1
@DATABASE, AWK, AWK.$2, $1, REPLACE
@FIELD KEY, ID, 3, KEYCOUNT
@FIELD PF-KEY, P, BASE;B, 10, 10, 100
@FIELD SF-KEY, LATER, LATE;L
@FIELD DATA, V, 100, 14, COUNT;;TURN;N;;1
@DATABASE, LATE, LATE.$2, $1, REPLACE
@FIELD KEY, L, 2, KEYCOUNT
@FIELD SF-KEY, A, AWK;ID
@GENERATE, LATE, 3
@DATABASE, LONE, LONE.$2, $1, REPLACE
@FIELD KEY, K, 2, KEYCOUNT
@FIELD PF-KEY, P, BASE;B, 10, 10, 100
@FIELD DATA, V, 100, 14, COUNT;;ALONE;N;;1
@ORDER, LONE, V
@DATABASE, HIGH, HIGH.$2, $1, REPLACE
@FIELD KEY, H, 1, KEYCOUNT
@FIELD DATA, V, 100, 128, "$high"
@GENERATE, HIGH, 1
EOF
}
# Each table after the tables its foreign keys name.
tables=(PRODUCT CUSTOMER ORDERS ITEMS AGENT BASE AWK LATE LONE HIGH)
# Each foreign key: table, column, referenced table, referenced column.
links=("ORDERS CUSTOMER CUSTOMER CUST_NO" "ORDERS PRODUCT PRODUCT CODE"
  "ITEMS ORDER_NO ORDERS ORDER_NO" "ITEMS PRODUCT PRODUCT CODE" "AGENT BEST CUSTOMER CUST_NO"
  "AWK P BASE B" "LATE A AWK ID")

for type in COMMA:DAT CSV:CSV SQL:SQL; do
  name=${type%%:*}
  ext=${type##*:}
  mkdir "$work/$ext"
  definition "$name" "$ext" >"$work/$ext/DEF.DEF"
  (cd "$work/$ext" && "$synthor" DEF.DEF >run.out 2>&1) ||
    { cat "$work/$ext/run.out" >&2; fail "synthor could not make the $name files"; }
done

version=$(value postgres "SHOW server_version_num")
header=HEADER
[ "$version" -ge 150000 ] && header="HEADER MATCH"  # the header must name the columns
sql postgres -c "CREATE DATABASE sqlrun" -c "CREATE DATABASE csvrun"
for table in "${tables[@]}"; do
  sql sqlrun -f "$work/SQL/$table.SQL" 2>"$work/err" ||
    { cat "$work/err" >&2; fail "psql could not load $table.SQL"; }
  # The CSV run's schema file makes the table, then \copy loads the CSV file.
  sql csvrun -f "$work/CSV/$table.CSV.SQL" 2>"$work/err" ||
    { cat "$work/err" >&2; fail "psql could not load $table.CSV.SQL"; }
  sql csvrun -c "\\copy \"$table\" FROM '$work/CSV/$table.CSV' WITH (FORMAT csv, $header)" \
    2>"$work/err" || { cat "$work/err" >&2; fail "\\copy could not load $table.CSV"; }
done

failures=0
check() {  # what, found, expected
  if [ "$2" != "$3" ]; then
    echo "FAILED: $1: found '$2', expected '$3'" >&2
    failures=$((failures + 1))
  fi
}
# Every table's primary key and every foreign key of the shop, as the schema declares them.
check_keys_declared() {  # database
  check "$1 foreign keys declared" \
    "$(value "$1" "SELECT count(*) FROM pg_constraint WHERE contype = 'f'
      AND connamespace = 'public'::regnamespace")" 7
  check "$1 primary keys declared" \
    "$(value "$1" "SELECT count(*) FROM pg_constraint WHERE contype = 'p'
      AND connamespace = 'public'::regnamespace")" 9
}
for database in sqlrun csvrun; do
  check_keys_declared "$database"
  for table in "${tables[@]}"; do
    records=$(grep -c '^INSERT INTO' "$work/SQL/$table.SQL")
    check "$database $table rows" "$(value "$database" "SELECT count(*) FROM \"$table\"")" \
      "$records"
    check "$database $table CSV records" "$(($(wc -l <"$work/CSV/$table.CSV") - 1))" "$records"
    # Every row, in load order, as the COMMA file writes it.
    IFS=, read -r -a columns < <(head -n 1 "$work/CSV/$table.CSV" | tr -d '\r')
    values=""
    for column in "${columns[@]}"; do values+="${values:+, }coalesce(\"$column\", '')"; done
    value "$database" "SELECT '\"' || concat_ws('\",\"', $values) || '\"' FROM \"$table\"
      ORDER BY ctid" >"$work/rows"
    tail -n +6 "$work/DAT/$table.DAT" | iconv -f IBM437 -t UTF-8 >"$work/comma"
    if ! cmp -s "$work/rows" "$work/comma"; then
      diff "$work/comma" "$work/rows" | head -n 20 >&2
      check "$database $table rows as COMMA writes them" differ same
    fi
  done
  for link in "${links[@]}"; do
    read -r table column parent key <<<"$link"
    check "$database $table.$column without its $parent row" "$(value "$database" \
      "SELECT count(*) FROM \"$table\" t LEFT JOIN \"$parent\" p ON p.\"$key\" = t.\"$column\"
       WHERE t.\"$column\" IS NOT NULL AND p.\"$key\" IS NULL")" 0
  done
  check "$database ORDERS.AGENT not NULL" \
    "$(value "$database" "SELECT count(*) FROM \"ORDERS\" WHERE \"AGENT\" IS NOT NULL")" 0
  check "$database AWK.LATER not NULL" \
    "$(value "$database" "SELECT count(*) FROM \"AWK\" WHERE \"LATER\" IS NOT NULL")" 0
  check "$database empty product code" \
    "$(value "$database" "SELECT count(*) FROM \"PRODUCT\" WHERE \"CODE\" = ''")" 1
  check "$database empty values are values" \
    "$(value "$database" "SELECT count(*) FROM \"AWK\" WHERE \"V\" = ''")" 2
  # Every byte above 127 arrives as the character it stands for in code page 437.
  check "$database HIGH characters" "$(value "$database" "SELECT length(\"V\") FROM \"HIGH\"")" 128
  check "$database HIGH value" "$(value "$database" "SELECT \"V\" FROM \"HIGH\"")" \
    "$(printf '%s' "$high" | iconv -f IBM437 -t UTF-8)"
  # The keys are enforced: a row without its parent is refused.
  if sql "$database" -c "INSERT INTO \"ITEMS\" VALUES ('X', 'NONE', 'A1', '1')" 2>/dev/null; then
    check "$database refuses an item without its order" accepted refused
  fi
done
check "CUSTOMER records" "$(value sqlrun "SELECT count(*) FROM \"CUSTOMER\"")" 300

# The union of three shards of the same definition, each shard's files after those of the
# tables they refer to: the shards' tables are created where they do not exist yet, and every
# key and foreign key holds across the shards. Four products, not six: a shard takes only
# the codes that hash to it, and six codes cannot make three shares of two.
for type in CSV:CSV SQL:SQL; do
  name=${type%%:*}
  ext=${type##*:}
  mkdir "$work/shards-$ext"
  definition "$name" "$ext" | sed 's/^@GENERATE, PRODUCT, 6$/@GENERATE, PRODUCT, 4/' \
    >"$work/shards-$ext/DEF.DEF"
  (cd "$work/shards-$ext" && SYNTHOR_SHARDS=3 "$synthor" DEF.DEF >run.out 2>&1) ||
    { cat "$work/shards-$ext/run.out" >&2; fail "synthor could not make the $name shards"; }
done
sql postgres -c "CREATE DATABASE sqlshards" -c "CREATE DATABASE csvshards"
for table in "${tables[@]}"; do
  for shard in 1 2 3; do
    sql sqlshards -f "$work/shards-SQL/$table-$shard.SQL" 2>"$work/err" ||
      { cat "$work/err" >&2; fail "psql could not load $table-$shard.SQL"; }
    sql csvshards -f "$work/shards-CSV/$table-$shard.CSV.SQL" 2>"$work/err" ||
      { cat "$work/err" >&2; fail "psql could not load $table-$shard.CSV.SQL"; }
    csv="$work/shards-CSV/$table-$shard.CSV"
    sql csvshards -c "\\copy \"$table\" FROM '$csv' WITH (FORMAT csv, $header)" 2>"$work/err" ||
      { cat "$work/err" >&2; fail "\\copy could not load $table-$shard.CSV"; }
  done
done
shard_rows=0
for database in sqlshards csvshards; do
  check_keys_declared "$database"
  for table in "${tables[@]}"; do
    records=$(cat "$work/shards-SQL/$table"-[123].SQL | grep -c '^INSERT INTO' || true)
    check "$database $table rows of the shards" \
      "$(value "$database" "SELECT count(*) FROM \"$table\"")" "$records"
    [ "$database" = sqlshards ] && shard_rows=$((shard_rows + records))
  done
  for link in "${links[@]}"; do
    read -r table column parent key <<<"$link"
    check "$database $table.$column without its $parent row" "$(value "$database" \
      "SELECT count(*) FROM \"$table\" t LEFT JOIN \"$parent\" p ON p.\"$key\" = t.\"$column\"
       WHERE t.\"$column\" IS NOT NULL AND p.\"$key\" IS NULL")" 0
  done
done
check "CUSTOMER records of the shards" "$(value sqlshards "SELECT count(*) FROM \"CUSTOMER\"")" 300

[ "$failures" -eq 0 ] || fail "$failures checks"
total=0
for table in "${tables[@]}"; do
  total=$((total + $(value sqlrun "SELECT count(*) FROM \"$table\"")))
done
echo "PostgreSQL $(value postgres "SHOW server_version"): ${#tables[@]} SQL files and" \
  "${#tables[@]} CSV files loaded, $total rows each way; the union of 3 shards," \
  "$shard_rows rows each way; all checks passed"
