\\ Peer table of the S-unit tests, made once with PARI/GP
\\ (cd tests/numberfield/peer && gp -q make_s_unit_tables.gp) and stored here.
\\ sunits.txt: d, the primes of S, then |det| of the valuations of bnfsunit's
\\ basis at the prime ideals above S (the index of the S-unit lattice).
default(parisize, 10^8);
system("rm -f sunits.txt");
T = [[5, [2, 3]], [1, [2, 3, 5]], [3, [2, 3, 7]], [23, [2, 3]], [47, [2, 3, 5, 7]], [14, [3, 5]], [71, [2]], [1155, [2, 3, 13]], [5, [7]], [2, [2, 3, 11]]];
foreach(T, t, my(d = t[1], S = t[2], bnf = bnfinit(x^2 + d, 1), P = concat(vector(#S, i, idealprimedec(bnf, S[i])))); my(su = bnfsunit(bnf, P)[1]); my(M = matrix(#P, #su, i, j, idealval(bnf, su[j], P[i]))); write1("sunits.txt", d, " ", #S); for (i = 1, #S, write1("sunits.txt", " ", S[i])); write("sunits.txt", " ", #su, " ", abs(matdet(M))));
quit;
