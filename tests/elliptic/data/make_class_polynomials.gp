\\ Peer table of the Hilbert class polynomial tests, made once with PARI/GP
\\ (cd tests/elliptic/data && gp -q make_class_polynomials.gp) and stored here.
default(parisize, 10^8);
\\ polclass.txt: D then the coefficients of H_D from the leading one down (polclass).
system("rm -f polclass.txt");
foreach([-3, -4, -7, -8, -11, -12, -15, -16, -19, -20, -23, -24, -27, -28, -31, -47, -71, -99, -100, -104, -191, -404, -1155, -5460], D, my(P = polclass(D)); write("polclass.txt", D, " ", Vec(P)));
quit;
