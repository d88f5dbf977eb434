/* main.c: the C demo.  Prints a greeting and five sums of squares on the
   board's console port (0x10); the global total holds the running sum, for
   a watch (Watch _total 1 u). */
__sfr __at 0x10 console;

unsigned int total;

static void print_text(const char *s)
{
    while (*s)
        console = *s++;
}

static void print_number(unsigned int n)
{
    char digits[6];
    unsigned char count = 0;

    do {
        digits[count++] = '0' + n % 10;
        n /= 10;
    } while (n != 0);
    while (count != 0)
        console = digits[--count];
}

static unsigned int square(unsigned char n)
{
    return (unsigned int)n * n;
}

void main(void)
{
    unsigned char i;

    total = 0;
    print_text("Hello from C\r\n");
    for (i = 1; i <= 5; i++) {
        total += square(i);
        print_text("total ");
        print_number(total);
        print_text("\r\n");
    }
}
