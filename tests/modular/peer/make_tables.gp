\\ Peer tables of the modular-form and arithmetic-function tests, made once with
\\ PARI/GP (gp -q make_tables.gp) and stored beside the tests.
default(parisize, 10^8);
\\ tau.txt: n tau(n), n = 1 .. 10000.
v = Vec(q*eta(q + O(q^10000))^24);
write1("tau.txt", ""); system("rm -f tau.txt");
for (n = 1, 10000, write("tau.txt", n, " ", v[n]));
\\ partitions.txt: n p(n) for n = 0 .. 1000, then 100000.
system("rm -f partitions.txt");
for (n = 0, 1000, write("partitions.txt", n, " ", numbpart(n)));
write("partitions.txt", 100000, " ", numbpart(100000));
\\ dimensions.txt: N k dim M_k(Γ0(N)) dim S_k(Γ0(N)) dim S_k(Γ1(N)) (the last 0 for k < 2).
system("rm -f dimensions.txt");
for (N = 1, 60, for (k = 0, 8, write("dimensions.txt", N, " ", k, " ", mfdim([N, k], 4), " ", mfdim([N, k], 1), " ", if (k >= 2, mfdim([N, k, -1], 1), 0))));
\\ quadratic.txt: N k D dim S_k(Γ0(N), χ_D) for fundamental D ≠ 1 with |D| | N and χ_D(-1) = (-1)^k.
system("rm -f quadratic.txt");
for (N = 1, 80, for (k = 2, 7, fordiv(N, f, foreach([f, -f], D, if (D != 1 && isfundamental(D) && sign(D) == (-1)^k, write("quadratic.txt", N, " ", k, " ", D, " ", mfdim([N, k, D], 1)))))));
\\ zeta.txt: s, then ζ(s) to 1000 significant digits.
system("rm -f zeta.txt");
\p 1030
foreach([2, 3, 10, 100, -3, -11, 1/2, 1/3, 3/2, 7/3, -5/2, 0], s, write("zeta.txt", s, " ", Strprintf("%.1000g", zeta(s))));
\\ lvalues.txt: D s L(s, χ_D) to 100 digits, χ_D = kronecker(D, ·) of conductor |D|.
system("rm -f lvalues.txt");
\p 120
foreach([-4, -3, 5, 8, -8, 12, -7, 13, -15, 24], D, foreach([2, 3, 5/2, 1, 0, -1, -2, 11/10, 1/2, -1/2, 3/4, -7/3], s, write("lvalues.txt", D, " ", s, " ", Strprintf("%.100g", lfun(lfuncreate(D), s)))));
\\ hecke_traces.txt: N k p trace of T_p on S_k(Γ0(N)) (U_p for p | N), from the trace form.
system("rm -f hecke_traces.txt");
for (N = 1, 60, foreach([2, 4, 6], k, if (mfdim([N, k], 1) > 0, v = mfcoefs(mftraceform([N, k], 1), 7); foreach([2, 3, 5, 7], p, write("hecke_traces.txt", N, " ", k, " ", p, " ", v[p + 1])))));
foreach([389, 5077], N, v = mfcoefs(mftraceform([N, 2], 1), 3); foreach([2, 3], p, write("hecke_traces.txt", N, " ", 2, " ", p, " ", v[p + 1])));
quit;
