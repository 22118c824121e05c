#!/usr/bin/env bash
# Times the classes of S_n and the Sylow 2-subgroups of S_n here and in GAP
# (run as a black box, `gap -q`), the two interleaved round by round on the
# same computation, and prints the median of each side over the rounds, their
# ratio and the load average; both sides are CPU time (GAP's Runtime()).
# Usage: bench/groups/gap_pairs.sh [build-dir] [rounds]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
ours_classes="$build/bench/groups/groups_characters_bench"
ours_sylow="$build/bench/groups/groups_permutation_bench"
gap_script=$(mktemp)
trap 'rm -f "$gap_script"' EXIT
# Each GAP case is repeated until it has run half a second; the answer is
# checked as the benchmarks check theirs.
cat >"$gap_script" <<'EOF'
Time := function(name, f)
  local t, k;
  k := 0; t := Runtime();
  repeat f(); k := k + 1; until Runtime() - t > 500;
  Print(name, " ", Float((Runtime() - t) * 1000 / k), "\n");
end;;
for n in [10, 12] do
  c := List(ConjugacyClasses(SymmetricGroup(n)), c -> [Size(c), Representative(c)]);;
  if Sum(c, x -> x[1]) <> Factorial(n) then Error("classes"); fi;
  Time(Concatenation("classes/", String(n)),
       function() return List(ConjugacyClasses(SymmetricGroup(n)), c -> [Size(c), Representative(c)]); end);
od;
for n in [8, 10, 12] do
  if Size(SylowSubgroup(SymmetricGroup(n), 2)) <> 2^Valuation(Factorial(n), 2) then Error("sylow"); fi;
  Time(Concatenation("sylow/", String(n)), function() return SylowSubgroup(SymmetricGroup(n), 2); end);
od;
QUIT;
EOF
declare -A ours gaps
for ((r = 0; r < rounds; ++r)); do
  while read -r name value; do ours[$name]+="$value "; done < <(
    { "$ours_classes" --benchmark_filter='BM_ConjugacyClassesSymmetric' --benchmark_format=csv 2>/dev/null
      "$ours_sylow" --benchmark_filter='BM_SylowSubgroupSymmetric' --benchmark_format=csv 2>/dev/null; } |
      awk -F, '/^"BM_ConjugacyClassesSymmetric\/|^"BM_SylowSubgroupSymmetric\// {
        split($1, a, "/"); gsub(/"/, "", a[2]);
        kind = a[1] ~ /Classes/ ? "classes" : "sylow";
        t = $4; if ($5 ~ /ns/) t /= 1000; if ($5 ~ /ms/) t *= 1000;
        print kind "/" a[2], t }')
  while read -r name value; do gaps[$name]+="$value "; done < <(gap -q "$gap_script")
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %12s %12s %8s\n' case "ours (us)" "GAP (us)" ratio
for name in classes/10 classes/12 sylow/8 sylow/10 sylow/12; do
  o=$(echo "${ours[$name]:-}" | median)
  g=$(echo "${gaps[$name]:-}" | median)
  printf '%-12s %12.2f %12.2f %8.2f\n' "$name" "$o" "$g" "$(echo "$o / $g" | bc -l)"
done
