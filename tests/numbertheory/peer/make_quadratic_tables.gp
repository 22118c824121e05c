\\ Peer tables of the quadratic-field tests, made once with PARI/GP
\\ (cd tests/numbertheory/peer && gp -q make_quadratic_tables.gp) and stored here.
default(parisize, 10^8);
\\ classno.txt: D h(D) for the order of discriminant D < 0 (qfbclassno).
system("rm -f classno.txt");
setrand(1);
L = concat([-3, -4, -7, -8, -12, -15, -16, -20, -23, -27, -28, -47, -71, -99, -100, -108, -300, -1155, -3299, -3896, -4004, -5460, -9999, -10007, -40003, -1000004, -999999, -4000004, -400000003, -3600000027, -3299000003, -3234846615, -446185740, -10000000003, -10000000007, -100000000900, -68719476731], vector(40, i, my(d); until(d % 4 == 0 || d % 4 == 1, d = -random(10^7)); d));
foreach(L, D, write("classno.txt", D, " ", qfbclassno(D)));
\\ units.txt: D x y norm, the fundamental unit (x + y sqrt(D))/2 of the order of discriminant D > 0 (quadunit).
system("rm -f units.txt");
U = [5, 8, 12, 13, 17, 20, 21, 24, 28, 29, 32, 44, 45, 60, 61, 76, 88, 92, 109, 124, 136, 148, 172, 181, 193, 241, 244, 257, 376, 409, 421, 520, 661, 1021, 4 * 94, 4 * 991, 4 * 1000099, 1000001];
foreach(U, D, my(u = quadunit(D), a = real(u), b = imag(u)); write("units.txt", D, " ", 2 * a + b * (D % 2), " ", b, " ", norm(u)));
\\ lvalues.txt: D L(1, χ_D) to 40 digits for fundamental D.
system("rm -f lvalues.txt");
\p 60
foreach([-3, -4, -7, -8, -15, -23, -71, -163, -5460, 5, 8, 12, 13, 229, 1001, 4 * 94, 9997], D, if (isfundamental(D), write("lvalues.txt", D, " ", Strprintf("%.40g", lfun(lfuncreate(D), 1)))));
\\ ... and for orders, D = D0 f^2, the L-value of the Kronecker character (D/.)
\\ itself, imprimitive, by the digamma sum -sum_a (D/a) psi(a/|D|)/|D| (lfuncreate(D)
\\ takes the primitive character of D0 instead).
foreach([-12, -16, -27, -28, -44, -99, -108, -300, 20, 32, 45, 48, 52, 117, 360, 4 * 94 * 9], D, write("lvalues.txt", D, " ", Strprintf("%.40g", -sum(a = 1, abs(D) - 1, kronecker(D, a) * psi(a / abs(D))) / abs(D))));
\\ ray.txt: D m the ray class number modulo m of the field of fundamental discriminant D < 0 (bnrclassno).
system("rm -f ray.txt");
foreach([-3, -4, -7, -8, -11, -15, -20, -23, -47, -84], D, my(bnf = bnfinit(if (D % 2, x^2 - x + (1 - D) / 4, x^2 - D / 4))); for (m = 1, 12, write("ray.txt", D, " ", m, " ", bnrclassno(bnf, m))));
\\ real.txt: D h R, the class number and regulator of the real quadratic field of fundamental discriminant D.
system("rm -f real.txt");
\p 40
forstep(D = 5, 1000, 1, if (isfundamental(D), my(q = quadclassunit(D)); write("real.txt", D, " ", q[1], " ", Strprintf("%.30g", q[4]))));
quit;
