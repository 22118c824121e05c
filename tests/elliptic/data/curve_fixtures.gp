\\ Reference values of elliptic curves over Q, made once with PARI/GP and stored with the tests:
\\   gp -q curve_fixtures.gp > curve_fixtures.txt
\\ One line per curve: a1 a2 a3 a4 a6 ; N ; w ; torsion structure ; omega1 of the given model ;
\\ L(E,1) ; Tamagawa product ; local data "p:f:kodaira:c" ; a_p for the primes below 1000.
default(realprecision, 40);
kod(k) = if(k == 1, "I0", if(k > 4, Str("I", k - 4), if(k == 2, "II", if(k == 3, "III", if(k == 4, "IV", if(k == -1, "I0*", if(k < -4, Str("I", -k - 4, "*"), if(k == -2, "II*", if(k == -3, "III*", "IV*")))))))));
line(c) = {
  my(E = ellinit(c), g = ellglobalred(E), N = g[1], F = factor(N), loc = "", aps = "", t = elltors(E)[2]);
  for(i = 1, #F~, my(p = F[i,1], r = elllocalred(E, p)); loc = Str(loc, if(i > 1, ",", ""), p, ":", r[1], ":", kod(r[2]), ":", r[4]));
  forprime(p = 2, 1000, aps = Str(aps, if(p > 2, ",", ""), ellap(E, p)));
  my(L = if(ellrootno(E) == 1, lfun(E, 1), 0));
  print(c[1], " ", c[2], " ", c[3], " ", c[4], " ", c[5], " ; ", N, " ; ", ellrootno(E), " ; ", t, " ; ",
        Strprintf("%.30g", E.omega[1]), " ; ", Strprintf("%.30g", L), " ; ", g[3], " ; ", loc, " ; ", aps);
}
{
curves = [[0,0,0,-1,0], [0,0,0,1,0], [0,0,0,0,1], [0,0,0,-2,0], [0,0,0,-1,1], [0,0,0,0,5], [0,0,0,25,0],
  [0,0,0,-432,8208], [0,0,0,1,1], [0,0,0,0,-2], [0,0,0,0,7], [0,0,0,0,17], [0,0,0,0,-11], [0,0,0,-4,0],
  [0,0,0,-43,166], [0,0,0,-16,16], [0,0,0,-3024,46224], [0,0,0,-112,400], [0,0,0,-1204416,-508759920],
  [0,0,0,-1386747,368636886], [0,-1,1,0,0], [0,-1,1,-10,-20], [0,0,1,-1,0], [1,0,1,4,-6], [0,0,1,-7,6],
  [1,-1,1,-1,-14], [0,0,0,0,3], [0,0,0,-3,0], [0,0,0,-27,0], [1,1,1,-10,-10], [0,0,0,6,-7], [0,0,0,-11,14],
  [1,2,3,4,5], [0,0,0,-10201,0], [1/2,0,0,1/3,5]];
for(n = 1, 30, curves = concat(curves, [[0,0,0,-n^2,0]]));
for(i = 1, #curves, line(curves[i]));
}
