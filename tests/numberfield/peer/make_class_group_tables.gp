\\ Peer table of the class-group tests, made once with PARI/GP
\\ (cd tests/numberfield/peer && gp -q make_class_group_tables.gp) and stored here.
\\ class_groups.txt, one field a line: the coefficients of f from the constant
\\ term up, separated by commas; then r1, w, the cyclic factors of the class
\\ group (bnf.cyc, "-" for the trivial group, else joined by commas), the
\\ regulator to 30 digits and whether bnfcertify proved the result (1) or it
\\ rests on GRH (0). The cubics of `large` (discriminants near 10^14 to
\\ 10^16, regulators near 10^6, whose small relations reach an S-unit group of
\\ index 2 that only l-th roots or the relations of a principal ideal close)
\\ are written with 0 without calling bnfcertify, which takes seconds to
\\ minutes each there.
default(parisize, 10^8);
default(realprecision, 40);
{
fields = [x^3 - 2, x^3 - 11, x^3 - 12, x^3 - x - 1, x^3 - 3*x - 1, x^3 - x^2 - 2*x + 1, x^3 - 19, x^3 + x^2 - 2*x + 8,
  x^3 - 7*x - 1, x^3 - 21*x + 28, x^3 + 23, x^3 - 3*x + 10, x^3 - 44*x - 94, x^3 - x^2 - 24*x - 35,
  x^4 + 1, x^4 - 2, x^4 - 10*x^2 + 1, x^4 + x^3 + x^2 + x + 1, x^4 - x - 1, x^4 + 5*x^2 + 5, x^4 - 3, x^4 + 13*x^2 + 1,
  x^4 - x^3 - 3*x^2 + x + 1, x^4 + 4*x^2 + 2, x^5 - x - 1, x^5 - 2, x^6 + x^5 - 5*x^4 - 4*x^3 + 6*x^2 + 3*x - 1, x^6 + x^3 + 1];
large = [x^3 + 50021*x + 19, x^3 - x^2 - 20011*x + 29, x^3 + 100003*x + 19];
}
system("rm -f class_groups.txt");
{
foreach(concat(fields, large), f,
  my(bnf = bnfinit(f, 1), c = bnf.cyc, s = "", cert = if (setsearch(Set(large), f), 0, bnfcertify(bnf)));
  for (i = 0, poldegree(f), s = concat(s, Str(polcoef(f, i), if (i < poldegree(f), ",", ""))));
  write("class_groups.txt", s, " ", bnf.r1, " ", bnf.tu[1], " ",
        if (#c == 0, "-", strjoin(apply(v -> Str(v), Vec(c)), ",")), " ", Strprintf("%.30g", bnf.reg), " ", cert));
}
quit;
